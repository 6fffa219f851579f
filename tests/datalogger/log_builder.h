// Datalogger exports made in code: preamble and key lines, a heading row,
// unit rows and data rows from generators, with the separator and line
// ending of the logger being imitated. Each fixture then shows in a few
// lines what it is made of, and the same text can seed the fuzzer.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace importtest {

// A number as a logger writes it: fixed decimals, C locale.
inline std::string Num(double value, int decimals = 3) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

inline std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class LogBuilder {
 public:
  using Fields = std::vector<std::string>;

  explicit LogBuilder(char separator = ',', std::string ending = "\n")
      : separator_(separator), ending_(std::move(ending)) {}

  // Every field written from here on is put in double quotes.
  LogBuilder& QuoteFields(bool on = true) {
    quote_ = on;
    return *this;
  }

  // A line written as given (no separators added, no quoting).
  LogBuilder& Raw(std::string_view line) {
    text_.append(line);
    text_.append(ending_);
    return *this;
  }
  LogBuilder& Blank() { return Raw(""); }

  // One line of fields joined by the separator.
  LogBuilder& Line(const Fields& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) line += separator_;
      line += quote_ ? Quoted(fields[i]) : fields[i];
    }
    return Raw(line);
  }
  LogBuilder& Line(std::initializer_list<std::string> fields) { return Line(Fields(fields)); }

  // A key line: key, value and any further fields.
  LogBuilder& Key(std::string key, std::string value, Fields more = {}) {
    Fields fields{std::move(key), std::move(value)};
    fields.insert(fields.end(), more.begin(), more.end());
    return Line(fields);
  }

  // `count` data rows, row i made by row(i).
  LogBuilder& Rows(int count, const std::function<Fields(int)>& row) {
    for (int i = 0; i < count; ++i) Line(row(i));
    return *this;
  }

  std::string Bytes() const { return text_; }
  operator std::string() const { return text_; }

 private:
  char separator_;
  std::string ending_;
  bool quote_ = false;
  std::string text_;
};

}  // namespace importtest
