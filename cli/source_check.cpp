#include "cli/source_check.h"

#include "engine/api/velmora.h"

namespace vlcli {
namespace {

std::string TimeText(int hundredths) { return GetTimeStringFromValue(float(hundredths) / 100.0f); }

}  // namespace

SourceCheck CheckSources(const std::vector<SourceSpec>& sources, bool allowMissing) {
  SourceCheck check;
  for (const SourceSpec& source : sources) {
    const char* file = source.file.c_str();
    const int length = GetMediaFileType(file) > 0 ? GetMediaFileLength(file) : -1;
    if (length < 0) {
      if (!allowMissing) {
        check.error = "cannot open source file '" + source.file +
                      "': it is missing, unreadable or not a media file "
                      "(--allow-missing renders without it)";
        return check;
      }
      check.warnings.push_back("source file '" + source.file +
                               "' cannot be opened; it is left out of the render");
      continue;
    }
    // Stills have no length: any start shows them.
    if (length > 0 && !source.start.empty() && GetTimeStringSeconds(source.start.c_str()) >= length)
      check.warnings.push_back("source file '" + source.file + "': --start " + source.start +
                               " is not before its end (it is " + TimeText(length) +
                               " long), so it shows black and silence");
  }
  return check;
}

}  // namespace vlcli
