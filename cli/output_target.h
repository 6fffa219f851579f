// Where a render may write: the output name must be free or a regular
// file. The finished video is renamed over it, which would as readily
// replace a device, a FIFO or a link, so those are refused before anything
// is rendered; a link to a regular file has its target written instead.
#pragma once

#include <string>

namespace vlcli {

struct OutputTarget {
  bool ok = false;
  std::string path;   // the file to replace: output, or the file its link leads to
  std::string error;  // why the output is refused
};

OutputTarget ResolveOutput(const std::string& output);

}  // namespace vlcli
