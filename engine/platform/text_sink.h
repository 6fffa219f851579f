// Where line writers put their text: a string in memory (tests, previews of
// a script) or a file. Every write is checked; the first failure sticks, so
// a writer can write everything and ask once at the end.
#pragma once

#include <string>
#include <string_view>

namespace vl {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Appends text; false (and failed() from then on) when it could not.
  bool write(std::string_view text);
  // printf rules in the C locale, whatever the process locale is.
  bool format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool failed() const { return failed_; }

 protected:
  virtual bool put(std::string_view text) = 0;

 private:
  bool failed_ = false;
};

class StringSink : public TextSink {
 public:
  const std::string& text() const { return text_; }

 protected:
  bool put(std::string_view text) override;

 private:
  std::string text_;
};

// A file in the private temporary folder, made anew by ReplacePrivateFile:
// whatever lay under the name (an older file, a planted link or FIFO) is
// replaced, never written through. close() reports whether everything
// reached the file.
class FileSink : public TextSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool opened() const { return fd_ >= 0; }
  // Flushes and closes; false when a write or the close failed.
  bool close();

 protected:
  bool put(std::string_view text) override;

 private:
  bool flush();
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace vl
