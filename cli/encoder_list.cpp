#include "cli/encoder_list.h"

#include <sstream>

#include "cli/text_format.h"

namespace vlcli {

std::string FormatEncoderList(const char* engineList, const std::string& inUse) {
  std::string out = "  " + PadRight("Name", 16) + PadRight("FourCC", 8) + "Description\n";
  std::istringstream lines(engineList ? engineList : "");
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    const std::string name = line.substr(0, tab1);
    const std::string fourcc =
        tab1 == std::string::npos ? "" : line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string description = tab2 == std::string::npos ? "" : line.substr(tab2 + 1);
    out += name == inUse ? "* " : "  ";
    out += PadRight(PrintableText(name), 16);
    out += PadRight(fourcc.empty() ? "-" : PrintableText(fourcc), 8);
    out += PrintableText(description) + "\n";
  }
  return out;
}

}  // namespace vlcli
