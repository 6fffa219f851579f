#include "cli/text_format.h"

#include <charconv>
#include <cmath>

namespace vlcli {

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                 decimals);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string PadLeft(std::string_view text, size_t width) {
  std::string out(width > text.size() ? width - text.size() : 0, ' ');
  out.append(text);
  return out;
}

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text);
  if (width > out.size()) out.append(width - out.size(), ' ');
  return out;
}

std::string FormatClock(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // Beyond 99,999 hours nothing useful is being estimated.
  if (seconds > 359999999.0) seconds = 359999999.0;
  long long whole = static_cast<long long>(seconds);
  long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  std::string text = std::to_string(h) + ":";
  text += char('0' + m / 10);
  text += char('0' + m % 10);
  text += ':';
  text += char('0' + s / 10);
  text += char('0' + s % 10);
  return text;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

std::string PrintableText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (IsControlCharacter(c) && c != '\n' && c != '\t') c = '?';
  return out;
}

}  // namespace vlcli
