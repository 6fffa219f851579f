#include "engine/core/number_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vl {
namespace {

constexpr int64_t kSaturated = int64_t(1) << 62;  // far above any real value
constexpr int kExponentCap = 400;                 // beyond double's range both ways

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex digits read from the right end of text leftwards, stopping at the
// first character that is not one; the low 32 bits of the value.
int HexFromRight(std::string_view text) {
  uint32_t value = 0;
  int shift = 0;
  for (size_t i = text.size(); i-- > 0;) {
    int d = HexValue(text[i]);
    if (d < 0) break;
    if (shift < 32) value |= uint32_t(d) << shift;
    shift += 4;
  }
  return int32_t(value);
}

void SkipBlanks(std::string_view text, size_t& i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
}

}  // namespace

double ParseDecimal(std::string_view text) {
  size_t i = 0;
  SkipBlanks(text, i);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  int64_t whole = 0;
  bool anyDigit = false;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == ','); ++i) {
    if (text[i] == ',') continue;
    anyDigit = true;
    whole = whole >= kSaturated / 10 ? kSaturated : whole * 10 + (text[i] - '0');
  }

  double value = double(whole);
  bool canHaveExponent = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    int64_t fraction = 0;
    int64_t scale = 1;
    int count = 0;
    for (; i < text.size() && IsDigit(text[i]) && count < 9; ++i, ++count) {
      fraction = fraction * 10 + (text[i] - '0');
      scale *= 10;
    }
    anyDigit = anyDigit || count > 0;
    value += double(fraction) / double(scale);
    // A tenth fraction digit ends the reading, exponent included.
    if (i < text.size() && IsDigit(text[i])) canHaveExponent = false;
  }
  if (!anyDigit) return 0.0;

  if (canHaveExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    int exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
      exponent = std::min(kExponentCap, exponent * 10 + (text[i] - '0'));
    if (value != 0.0 && exponent != 0)
      value = negativeExponent ? value / std::pow(10.0, exponent) : value * std::pow(10.0, exponent);
  }

  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) value = std::numeric_limits<double>::max();
  return negative ? -value : value;
}

int ParseInteger(std::string_view text) {
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
    return HexFromRight(text.substr(0, text.size() - 1));
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return HexFromRight(text.substr(2));
  if (!text.empty() && text[0] == '%') return HexFromRight(text.substr(1));

  size_t i = 0;
  SkipBlanks(text, i);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
  if (negative) value = -value;
  return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

}  // namespace vl
