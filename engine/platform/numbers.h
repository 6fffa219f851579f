// Locale-free numbers. The front end sets the process locale from the
// user's environment, and a German locale would turn "0.50" into "0,50" in
// scripts, logs and files; nothing here consults the C locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl {

// Nearest integer, halves to the even neighbour. Saturates at the type's
// limits; NaN gives 0.
int RoundHalfEven(double value);
int64_t RoundHalfEven64(double value);

// Fixed-point text with the given number of decimals ("%.*f" in the C locale).
std::string FormatFixed(double value, int decimals);

// Whole text as a number in the C locale; false (and *out untouched) when the
// text is not exactly one number.
bool ParseDouble(std::string_view text, double* out);
bool ParseInt(std::string_view text, int* out);

// vsnprintf in the C locale, whatever the process locale is. Same result
// and truncation rules as vsnprintf.
int FormatCV(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int FormatC(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace vl
