#include "engine/script/script_escape.h"

#include <cstring>

#include "engine/core/percent_escape.h"

namespace vl {
namespace {

bool KeptInName(unsigned char c) { return IsAsciiAlnum(c) || c == ' ' || c == '-' || c == '_'; }

}  // namespace

std::string EscapeScriptNameText(std::string_view name) {
  std::string out;
  if (name.empty() || name.size() >= kEscapeNameLimit) return out;
  out.reserve(name.size() * 3);
  AppendPercentEscaped(out, name, KeptInName);
  return out;
}

const char* EscapeScriptName(const char* name) {
  thread_local std::string buffer;
  buffer = name ? EscapeScriptNameText(std::string_view(name, strnlen(name, kEscapeNameLimit)))
                : std::string();
  return buffer.c_str();
}

}  // namespace vl
