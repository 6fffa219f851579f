// Text in fixed-width fields of records that are stored byte for byte
// (project files, the datalogger settings): a value shorter than its field
// ends with a zero byte, a value of the full width has none, so a reader
// never looks past the field.
#pragma once

#include <cstddef>
#include <string_view>

namespace vl {

// The text of a field of `width` bytes: up to its first zero byte, or the
// whole field when it has none.
std::string_view FixedTextView(const char* field, size_t width);

template <size_t N>
std::string_view FixedTextView(const char (&field)[N]) {
  return FixedTextView(field, N);
}

// Stores text in a field of `width` bytes: cut to the width (never inside
// a UTF-8 sequence, so a cut name stays readable), the rest zero-filled. A
// text of exactly `width` bytes fills the field with no zero byte.
void StoreFixedText(char* field, size_t width, std::string_view text);

template <size_t N>
void StoreFixedText(char (&field)[N], std::string_view text) {
  StoreFixedText(field, N, text);
}

}  // namespace vl
