#include "frontend/win32_code.h"

#include <QByteArray>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace vlgui {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text a number is read from: blanks around it gone, every "," made a
// ".", and a leading "+" dropped (std::from_chars takes only "-").
std::string NumberSpelling(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string spelling(text.substr(begin, end - begin));
  for (char& c : spelling)
    if (c == ',') c = '.';
  if (spelling.size() > 1 && spelling[0] == '+' && (IsDigit(spelling[1]) || spelling[1] == '.'))
    spelling.erase(0, 1);
  return spelling;
}

// Whether a number std::from_chars found out of range was too large (not
// too small): an exponent decides by its sign; without one, a non-zero
// digit before the decimal mark means too large.
bool TooLarge(std::string_view number) {
  const size_t e = number.find_first_of("eE");
  if (e != std::string_view::npos) return e + 1 >= number.size() || number[e + 1] != '-';
  for (char c : number) {
    if (c == '.') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

template <typename T>
struct Reading {
  bool found = false;  // a number stands at the start
  T value = 0;
  size_t length = 0;   // characters it takes
};

// The finite number at the start of spelling; out of range saturates to the
// largest finite value of T or reads as 0.
template <typename T>
Reading<T> ReadLeading(const std::string& spelling) {
  const char* first = spelling.data();
  const char* last = first + spelling.size();
  T value = 0;
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (end == first) return {};
  const size_t length = static_cast<size_t>(end - first);
  if (error == std::errc::result_out_of_range) {
    if (!TooLarge(std::string_view(first, length))) return {true, T(0), length};
    const T largest = std::numeric_limits<T>::max();
    return {true, first[0] == '-' ? -largest : largest, length};
  }
  if (error != std::errc() || !std::isfinite(value)) return {};
  return {true, value, length};
}

std::string_view View(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint rounds in the current mode, which nothing here changes from
  // round-to-nearest-even.
  const double rounded = std::nearbyint(value);
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

int ReadLenientInt(std::string_view text) {
  const Reading<double> reading = ReadLeading<double>(NumberSpelling(text));
  return reading.found ? RoundHalfEven(reading.value) : 0;
}

int ReadLenientInt(const QString& text) { return ReadLenientInt(View(text.toUtf8())); }

float ReadLenientSingle(std::string_view text) {
  const Reading<float> reading = ReadLeading<float>(NumberSpelling(text));
  return reading.found ? reading.value : 0.0f;
}

float ReadLenientSingle(const QString& text) { return ReadLenientSingle(View(text.toUtf8())); }

std::optional<double> ReadWholeNumber(std::string_view text) {
  const std::string spelling = NumberSpelling(text);
  if (spelling.empty()) return std::nullopt;
  const char* first = spelling.data();
  const char* last = first + spelling.size();
  double value = 0;
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString NumberText(int value) { return QString::number(value); }

QString NumberText(float value) {
  if (value == 0.0f) return QStringLiteral("0");  // no "-0"
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return QStringLiteral("0");
  return QString::fromLatin1(text, static_cast<qsizetype>(end - text));
}

RgbBytes SplitColor(int value) {
  const auto bits = static_cast<unsigned>(value);
  return {static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
          static_cast<int>((bits >> 16) & 0xFFu)};
}

QColor ColorFromValue(int value) {
  const RgbBytes rgb = SplitColor(value);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

int ValueFromColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

void StringToBytes(const QString& text, char* field, size_t size) {
  if (size == 0) return;
  const QByteArray utf8 = text.toUtf8();
  const size_t available = static_cast<size_t>(utf8.size());
  size_t length = std::min(available, size - 1);
  // Step back to the start of a character when the cut falls inside one.
  while (length > 0 && length < available && IsContinuationByte(utf8[length])) --length;
  std::memcpy(field, utf8.constData(), length);
  std::memset(field + length, 0, size - length);
}

QString StringFromBytes(const char* field, size_t size) {
  if (!field) return {};
  return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, size)));
}

QString StringFromEngine(const char* text) {
  if (!text || !*text) return {};
  return QString::fromUtf8(text);
}

}  // namespace vlgui
