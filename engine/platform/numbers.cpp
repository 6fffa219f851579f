#include "engine/platform/numbers.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vl {
namespace {

template <typename Int>
Int RoundSaturating(double value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);  // default rounding mode: halves to even
  // The limits as doubles: max() rounds up to 2^63 (or stays exact for int).
  constexpr double lo = double(std::numeric_limits<Int>::min());
  constexpr double hi = double(std::numeric_limits<Int>::max());
  if (r <= lo) return std::numeric_limits<Int>::min();
  if (r >= hi) return std::numeric_limits<Int>::max();
  return Int(r);
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

}  // namespace

int RoundHalfEven(double value) { return RoundSaturating<int>(value); }
int64_t RoundHalfEven64(double value) { return RoundSaturating<int64_t>(value); }

std::string FormatFixed(double value, int decimals) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  return std::string(buffer, end);
}

bool ParseDouble(std::string_view text, double* out) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  *out = v;
  return true;
}

bool ParseInt(std::string_view text, int* out) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  *out = v;
  return true;
}

int FormatCV(char* buffer, size_t size, const char* format, va_list args) {
  locale_t c = CLocale();
  locale_t previous = c ? uselocale(c) : locale_t(0);
  int n = std::vsnprintf(buffer, size, format, args);
  if (c) uselocale(previous);
  return n;
}

int FormatC(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = FormatCV(buffer, size, format, args);
  va_end(args);
  return n;
}

}  // namespace vl
