#include "cli/position_list.h"

#include <algorithm>

#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

std::string PadRight(const std::string& text, size_t width) {
  return text + std::string(width - std::min(width, text.size()), ' ');
}

}  // namespace

std::string FormatPositionList() {
  std::string out = "  # " + PadRight("Name", 26) +
                    "  Left    Top  Right Bottom  Order Volume\n";
  for (int i = 0; i < GetPositionCount(); ++i) {
    const char* name = GetPositionName(i);
    out += PadLeft(std::to_string(i), 3) + " " + PadRight(PrintableText(name ? name : ""), 26);
    for (int side = 0; side < 4; ++side)
      out += " " + PadLeft(FormatFixed(GetPositionRectF(i, side), 2), 6);
    out += " " + PadLeft(std::to_string(GetPositionRenderOrder(i)), 6) + " " +
           PadLeft(std::to_string(GetPositionVolume(i)), 6) + "\n";
  }
  return out;
}

}  // namespace vlcli
