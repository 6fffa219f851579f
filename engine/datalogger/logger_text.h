// The text routines of the datalogger import: a line reader over a file or
// bytes in memory, the quoted-field reader, the line measure and the
// trimming rule. Lines and fields are views into the reader's buffer, so a
// table of a million rows is parsed without copying a field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vl {

// Where the import reads from: bytes addressed by position.
class LoggerByteSource {
 public:
  virtual ~LoggerByteSource() = default;
  // Copies up to size bytes from position at into buffer: the count (0 at
  // the end), or -1 on a read error.
  virtual long readAt(int64_t at, char* buffer, size_t size) = 0;
};

class LoggerMemorySource final : public LoggerByteSource {
 public:
  explicit LoggerMemorySource(std::string_view bytes) : bytes_(bytes) {}
  long readAt(int64_t at, char* buffer, size_t size) override;

 private:
  std::string_view bytes_;
};

// A regular file, opened read-only; valid() is false when it could not be.
class LoggerFileSource final : public LoggerByteSource {
 public:
  explicit LoggerFileSource(const char* path);
  ~LoggerFileSource() override;
  LoggerFileSource(const LoggerFileSource&) = delete;
  LoggerFileSource& operator=(const LoggerFileSource&) = delete;
  bool valid() const { return fd_ >= 0; }
  long readAt(int64_t at, char* buffer, size_t size) override;

 private:
  int fd_ = -1;
};

// Lines longer than this keep their first kLoggerMaxLine characters; the
// rest of the line is dropped, so that one line is always one row.
inline constexpr size_t kLoggerMaxLine = size_t(1) << 20;

// Reads lines: up to and including a line feed, or a carriage return not
// followed by a line feed. The line handed out excludes its ending.
class LoggerLineReader {
 public:
  explicit LoggerLineReader(LoggerByteSource& source);
  // Moves to a byte position (the start of a line).
  void seek(int64_t position);
  // The next line; false at the end of the bytes (or on a read error).
  bool next(std::string_view* line);
  // The position just after the last line handed out (its ending
  // included), or of the seek.
  int64_t position() const { return position_; }
  bool failed() const { return failed_; }

 private:
  bool fill();
  void appendLong(const char* bytes, size_t count);

  LoggerByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0, end_ = 0;   // unread bytes in buffer_
  int64_t bufferStart_ = 0;      // file position of buffer_[0]
  int64_t position_ = 0;
  size_t lfAt_ = size_t(-1);            // index of the next line feed in buffer_, or end_
  bool atEnd_ = false;
  bool failed_ = false;
  std::string longLine_;         // a line that crossed the buffer's end
};

// Trimming: trailing blanks, tabs, CR and LF go, then leading blanks and
// tabs. In a tab-separated file the leading tabs are separators, so there
// the left trim takes blanks only.
std::string_view TrimLoggerLine(std::string_view line, char separator);
std::string_view TrimLoggerField(std::string_view field);

// One field of a separated line, read from the start of rest.
struct SeparatedField {
  std::string_view text;  // leading and trailing blanks gone, enclosing quotes removed
  size_t consumed = 0;    // characters of rest used, the separator included; 0 at the end
  bool fits = true;       // false when the field is longer than capacity - 1 characters
};

// Copies nothing: the field is a view into rest. Separators inside double
// quotes do not count; a quote toggles that state and stays in the field,
// except the two enclosing quotes of a field longer than one character.
SeparatedField ReadSeparatedField(char separator, std::string_view rest, size_t capacity);

struct LineMeasure {
  int fields = 0;        // separators outside quotes, plus one
  int withLetters = 0;   // non-empty trimmed fields containing a letter
  int digitFirst = 0;    // non-empty trimmed fields with a digit before any letter
};
LineMeasure MeasureSeparatedLine(std::string_view line, char separator);

// Separators outside double quotes, plus one.
int CountSeparatedFields(std::string_view line, char separator);

// Case-insensitive comparisons of the import: whole text, and text
// beginning with a prefix (compared over the prefix's length only).
bool LoggerNameIs(std::string_view text, std::string_view name);
bool LoggerNameBegins(std::string_view text, std::string_view prefix);

}  // namespace vl
