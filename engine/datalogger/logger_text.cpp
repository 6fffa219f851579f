#include "engine/datalogger/logger_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/ascii.h"
#include "engine/platform/regular_file.h"

namespace vl {
namespace {

constexpr size_t kBufferBytes = size_t(1) << 20;
constexpr size_t kUnknown = size_t(-1);

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long LoggerMemorySource::readAt(int64_t at, char* buffer, size_t size) {
  if (at < 0) return -1;
  if (uint64_t(at) >= bytes_.size()) return 0;
  size_t n = std::min(size, bytes_.size() - size_t(at));
  std::memcpy(buffer, bytes_.data() + at, n);
  return long(n);
}

LoggerFileSource::LoggerFileSource(const char* path) : fd_(OpenRegularFile(path)) {}

LoggerFileSource::~LoggerFileSource() {
  if (fd_ >= 0) close(fd_);
}

long LoggerFileSource::readAt(int64_t at, char* buffer, size_t size) {
  if (fd_ < 0 || at < 0) return -1;
  for (;;) {
    ssize_t got = pread(fd_, buffer, size, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    return long(got);
  }
}

LoggerLineReader::LoggerLineReader(LoggerByteSource& source)
    : source_(source), buffer_(new char[kBufferBytes]) {}

void LoggerLineReader::seek(int64_t position) {
  begin_ = end_ = 0;
  bufferStart_ = position_ = position;
  lfAt_ = kUnknown;
  atEnd_ = false;
}

bool LoggerLineReader::fill() {
  if (atEnd_ || failed_) return false;
  bufferStart_ += int64_t(end_);
  begin_ = end_ = 0;
  lfAt_ = kUnknown;
  long got = source_.readAt(bufferStart_, buffer_.get(), kBufferBytes);
  if (got < 0) failed_ = true;
  if (got <= 0) {
    atEnd_ = true;
    return false;
  }
  end_ = size_t(got);
  return true;
}

void LoggerLineReader::appendLong(const char* bytes, size_t count) {
  if (longLine_.size() < kLoggerMaxLine)
    longLine_.append(bytes, std::min(count, kLoggerMaxLine - longLine_.size()));
}

bool LoggerLineReader::next(std::string_view* line) {
  bool assembling = false;  // the line crossed the buffer's end
  longLine_.clear();
  for (;;) {
    if (begin_ == end_ && !fill()) {
      if (!assembling) return false;
      *line = longLine_;  // a last line without an ending
      return true;
    }
    const char* b = buffer_.get() + begin_;
    const size_t n = end_ - begin_;
    // Where the next line feed is, remembered so that a file of lone
    // carriage returns is not searched to the end for each line.
    if (lfAt_ == kUnknown || lfAt_ < begin_) {
      const void* lf = std::memchr(b, '\n', n);
      lfAt_ = lf ? size_t(static_cast<const char*>(lf) - buffer_.get()) : end_;
    }
    const size_t beforeLf = lfAt_ - begin_;
    const void* cr = std::memchr(b, '\r', beforeLf);
    const size_t eol = cr ? size_t(static_cast<const char*>(cr) - b) : beforeLf;
    if (eol == n) {
      appendLong(b, n);
      position_ += int64_t(n);
      begin_ = end_;
      assembling = true;
      continue;
    }
    size_t ending = 1;
    bool crAtBufferEnd = false;
    if (b[eol] == '\r') {
      if (eol + 1 < n)
        ending = b[eol + 1] == '\n' ? 2 : 1;
      else
        crAtBufferEnd = true;
    }
    if (assembling || crAtBufferEnd) {
      appendLong(b, eol);
      *line = longLine_;
    } else {
      *line = std::string_view(b, std::min(eol, kLoggerMaxLine));
    }
    begin_ += eol + ending;
    position_ += int64_t(eol + ending);
    // A carriage return that ends the buffer: its line feed, if any, comes
    // with the next read.
    if (crAtBufferEnd && fill() && buffer_[begin_] == '\n') {
      ++begin_;
      ++position_;
    }
    return true;
  }
}

std::string_view TrimLoggerLine(std::string_view line, char separator) {
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r' ||
                     line[end - 1] == '\n'))
    --end;
  size_t start = 0;
  while (start < end && (line[start] == ' ' || (line[start] == '\t' && separator != '\t')))
    ++start;
  return line.substr(start, end - start);
}

std::string_view TrimLoggerField(std::string_view field) { return TrimLoggerLine(field, 0); }

SeparatedField ReadSeparatedField(char separator, std::string_view rest, size_t capacity) {
  SeparatedField field;
  if (rest.empty()) return field;
  size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  const size_t start = i;
  bool quoted = false;
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"')
      quoted = !quoted;
    else if (c == separator && !quoted)
      break;
  }
  field.consumed = i < rest.size() ? i + 1 : rest.size();
  size_t end = i;
  while (end > start && rest[end - 1] == ' ') --end;
  std::string_view text = rest.substr(start, end - start);
  if (capacity == 0 || text.size() > capacity - 1) {
    field.fits = false;
    return field;
  }
  if (text.size() > 1 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  field.text = text;
  return field;
}

int CountSeparatedFields(std::string_view line, char separator) {
  int count = 1;
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == separator && !quoted)
      ++count;
  }
  return count;
}

LineMeasure MeasureSeparatedLine(std::string_view line, char separator) {
  LineMeasure measure;
  measure.fields = CountSeparatedFields(line, separator);
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size()) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] != separator || quoted) continue;
    }
    std::string_view field = TrimLoggerField(line.substr(start, i - start));
    start = i + 1;
    if (field.empty()) continue;
    auto firstKind = std::find_if(field.begin(), field.end(),
                                  [](char c) { return IsDigit(c) || IsAsciiLetter(c); });
    if (std::any_of(field.begin(), field.end(), IsAsciiLetter)) ++measure.withLetters;
    if (firstKind != field.end() && IsDigit(*firstKind)) ++measure.digitFirst;
  }
  return measure;
}

bool LoggerNameIs(std::string_view text, std::string_view name) {
  return AsciiEqualsNoCase(text, name);
}

bool LoggerNameBegins(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace vl
