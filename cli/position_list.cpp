#include "cli/position_list.h"

#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace vlcli {
std::string FormatPositionList() {
  std::string out = "  # " + PadRight("Name", 26);
  out += "  Left    Top  Right Bottom  Order Volume\n";
  for (int i = 0; i < GetPositionCount(); ++i) {
    const char* name = GetPositionName(i);
    out += PadLeft(std::to_string(i), 3);
    out += ' ';
    out += PadRight(PrintableText(name ? name : ""), 26);
    for (int side = 0; side < 4; ++side) {
      out += ' ';
      out += PadLeft(FormatFixed(GetPositionRectF(i, side), 2), 6);
    }
    out += ' ';
    out += PadLeft(std::to_string(GetPositionRenderOrder(i)), 6);
    out += ' ';
    out += PadLeft(std::to_string(GetPositionVolume(i)), 6);
    out += '\n';
  }
  return out;
}

}  // namespace vlcli
