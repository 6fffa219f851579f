// Names inside "Source[...]" and "$Position[...]" keys: letters, digits,
// blank, '-' and '_' stay, every other byte becomes "%XX", so that the
// parser's split at the first '.' and '=' never meets a name's own byte.
// The parser never decodes them; they only have to match each other.
#pragma once

#include <string>
#include <string_view>

namespace vl {

// An escaped name is at most three times as long as the name: a 63-byte
// name gives at most 189 bytes.
inline constexpr size_t kMaxEscapedNameLength = 3 * 63;
// Names this long or longer escape to the empty text.
inline constexpr size_t kEscapeNameLimit = 2048;

std::string EscapeScriptNameText(std::string_view name);

// The same into a per-thread buffer that the next call overwrites; a null
// name escapes to "".
const char* EscapeScriptName(const char* name);

}  // namespace vl
