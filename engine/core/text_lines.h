// Lines of a small settings text, from memory or an open file, fed
// character by character into a line record that decides what it keeps:
// Line has clear(), add(char) and finish(). A long run of text without a
// line end costs no more memory than the line record keeps.
#pragma once

#include <cstdio>
#include <string_view>

namespace vl {

// Lines of a text in memory, split at line feeds.
template <typename Line>
class TextLines {
 public:
  explicit TextLines(std::string_view text) : rest_(text) {}
  bool next(Line* line) {
    if (done_) return false;
    line->clear();
    const size_t end = rest_.find('\n');
    const std::string_view raw = rest_.substr(0, end);
    for (char c : raw) line->add(c);
    line->finish();
    if (end == std::string_view::npos) {
      done_ = true;
      // A text that ends with its last line end has no line after it.
      if (raw.empty()) return false;
    } else {
      rest_.remove_prefix(end + 1);
    }
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// Lines of an open file, read as they come.
template <typename Line>
class FileLines {
 public:
  explicit FileLines(FILE* file) : file_(file) {}
  bool next(Line* line) {
    line->clear();
    int c = getc_unlocked(file_);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
      line->add(char(c));
      c = getc_unlocked(file_);
    }
    line->finish();
    return true;
  }

 private:
  FILE* file_;
};

}  // namespace vl
