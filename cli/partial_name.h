// The hidden names of partial outputs: ".STEM.PID.XXXXXX.partial.EXT" beside
// the output, with the writing process's id, so that a later run can tell
// the leftovers of a killed render from the file of one still running.
#pragma once

#include <string>
#include <string_view>

namespace vlcli {

// The longest name a folder entry may have (NAME_MAX on Linux).
inline constexpr size_t kMaxFileNameBytes = 255;

struct PartialPattern {
  std::string path;     // "DIR/.STEM.PID.XXXXXX.partial.EXT", for mkstemps
  int suffixBytes = 0;  // the bytes after "XXXXXX"
};

// The pattern of a partial of target written by pid. A stem too long for
// the name limit is shortened (at a character boundary), and an extension
// that leaves no room is dropped.
PartialPattern MakePartialPattern(const std::string& target, long pid);

// The id of the process that wrote the partial of this folder entry name;
// 0 when the name is not of that form.
long PartialWriterPid(std::string_view name);

// The folder part of a path ("." for a bare name) and the name part.
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

}  // namespace vlcli
