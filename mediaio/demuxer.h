// Opening a file for reading under the safety rules: a regular file only,
// through the file protocol only, with the caller's container formats only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mediaio/av_common.h"

namespace vl::mediaio {

// Ok when path names a regular file (symlinks followed); otherwise a
// kRefused or kIoError status naming the path.
Status CheckRegularFile(const std::string& path);

// Checks a list of container format names: not empty, plain names only,
// none that opens other files. On success *joined is the comma list.
Status CheckFormatList(const std::vector<std::string>& formats, std::string* joined);

class Demuxer {
 public:
  static std::unique_ptr<Demuxer> Open(const std::string& path,
                                       const std::vector<std::string>& formats, StopSignal* stop,
                                       Status* status);
  ~Demuxer();
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;

  AVFormatContext* context() const { return ctx_; }
  const std::string& path() const { return path_; }

 private:
  Demuxer() = default;
  AVFormatContext* ctx_ = nullptr;
  std::string path_;
};

}  // namespace vl::mediaio
