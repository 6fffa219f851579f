// Small conversions every form needs: numbers from what users type,
// rounding, colour values as the engine keeps them, and text to and from
// the engine's byte fields and pointers.
//
// Numbers never go through the process locale: Qt sets it from the user's
// environment, and a German one would read "0.5" as 0 or write "0,5". The
// readers here take both "," and "." as the decimal mark.
#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace vlgui {

// Rounds halves to even (2.5 -> 2, 3.5 -> 4), saturating at the limits of
// int; NaN gives 0. The one rounding helper of the front end.
int RoundHalfEven(double value);

// Lenient readers for typed numbers: blanks around the text are ignored,
// every "," counts as ".", and the number at the start of the text is
// read ("12 px" reads 12); a leading "+" is allowed. Unreadable text, and
// infinities or NaN spelled out, give 0. A number too large for the type
// saturates; one too small to be held reads as 0.
// The integer reader rounds a fraction halves to even ("2.5" reads 2).
int ReadLenientInt(std::string_view text);
int ReadLenientInt(const QString& text);
float ReadLenientSingle(std::string_view text);
float ReadLenientSingle(const QString& text);

// The strict reading of stored values: the whole text, blanks around it
// aside, must be one finite decimal number ("," or "." as the mark);
// otherwise nothing.
std::optional<double> ReadWholeNumber(std::string_view text);

// Locale-free decimal text: the shortest that reads back to the same
// value ("29.97", "30", "-1").
QString NumberText(int value);
QString NumberText(float value);

// Colours as the engine keeps them: red in the low byte, then green, then
// blue (R | G << 8 | B << 16). Higher bits are ignored when reading.
struct RgbBytes {
  int red = 0;
  int green = 0;
  int blue = 0;
};
RgbBytes SplitColor(int value);
QColor ColorFromValue(int value);
int ValueFromColor(const QColor& color);

// Writes text as UTF-8 into a fixed field of size bytes: at most size - 1
// bytes, cut before a character that would not fit whole, then NUL, and
// the rest of the field zeroed. Nothing is written when size is 0.
void StringToBytes(const QString& text, char* field, size_t size);
template <size_t N>
void StringToBytes(const QString& text, char (&field)[N]) {
  StringToBytes(text, field, N);
}

// The text of a fixed UTF-8 field: up to its first NUL, or all size bytes
// when it has none.
QString StringFromBytes(const char* field, size_t size);
template <size_t N>
QString StringFromBytes(const char (&field)[N]) {
  return StringFromBytes(field, N);
}

// A text the engine returned: copied at once, since the engine's storage
// is overwritten by later calls. Null or empty gives an empty string.
QString StringFromEngine(const char* text);

}  // namespace vlgui
