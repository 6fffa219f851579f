#include "cli/source_check.h"

#include "engine/api/velmora.h"

namespace vlcli {
namespace {

std::string TimeText(int hundredths) { return GetTimeStringFromValue(float(hundredths) / 100.0f); }

}  // namespace

SourceCheck CheckSources(const std::vector<SourceSpec>& sources, bool allowMissing) {
  SourceCheck check;
  std::vector<std::string> missing;
  for (const SourceSpec& source : sources) {
    if (source.file.empty()) {  // a project's source whose file was never chosen
      check.warnings.push_back("source '" + source.name + "' has no file; it is left out of the render");
      continue;
    }
    const char* file = source.file.c_str();
    const int length = GetMediaFileType(file) > 0 ? GetMediaFileLength(file) : -1;
    if (length < 0) {
      missing.push_back(source.file);
      continue;
    }
    // Stills have no length: any start shows them.
    if (length > 0 && !source.start.empty() && GetTimeStringSeconds(source.start.c_str()) >= length)
      check.warnings.push_back("source file '" + source.file + "': --start " + source.start +
                               " is not before its end (it is " + TimeText(length) +
                               " long), so it shows black and silence");
  }
  if (allowMissing) {
    for (const std::string& file : missing)
      check.warnings.push_back("source file '" + file +
                               "' cannot be opened; it is left out of the render");
  } else if (!missing.empty()) {
    // Every one is named, so that one run tells the user all that is missing.
    std::string names;
    for (const std::string& file : missing) names += (names.empty() ? "'" : ", '") + file + "'";
    check.error = (missing.size() == 1 ? "cannot open source file " : "cannot open source files ") +
                  names + ": " + (missing.size() == 1 ? "it is" : "they are") +
                  " missing, unreadable or not a media file (--allow-missing renders without " +
                  (missing.size() == 1 ? "it)" : "them)");
  }
  return check;
}

}  // namespace vlcli
