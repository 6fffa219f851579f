#include "engine/platform/text_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <vector>

#include "engine/platform/numbers.h"
#include "engine/platform/paths.h"

namespace vl {

bool TextSink::write(std::string_view text) {
  if (failed_) return false;
  if (!put(text)) failed_ = true;
  return !failed_;
}

bool TextSink::format(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  int needed = FormatCV(small, sizeof small, format, args);
  va_end(args);
  if (needed < 0) {
    failed_ = true;
    return false;
  }
  if (size_t(needed) < sizeof small) return write(std::string_view(small, size_t(needed)));
  std::vector<char> large(size_t(needed) + 1);
  va_start(args, format);
  FormatCV(large.data(), large.size(), format, args);
  va_end(args);
  return write(std::string_view(large.data(), size_t(needed)));
}

bool StringSink::put(std::string_view text) {
  text_.append(text);
  return true;
}

FileSink::FileSink(const std::string& path) : fd_(ReplacePrivateFile(path)) {}

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileSink::put(std::string_view text) {
  if (fd_ < 0) return false;
  buffer_.append(text);
  return buffer_.size() < 65536 || flush();
}

bool FileSink::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  buffer_.clear();
  return true;
}

bool FileSink::close() {
  if (fd_ < 0) return false;
  bool ok = !failed() && flush();
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  return ok;
}

}  // namespace vl
