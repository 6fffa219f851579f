#include "engine/script/script_variables.h"

#include "engine/platform/ascii.h"

namespace vl {

bool ScriptVariables::set(std::string_view name, std::string_view value) {
  for (Entry& entry : entries_) {
    if (AsciiEqualsNoCase(entry.name, name)) {
      entry.value.assign(value);
      return true;
    }
  }
  if (int(entries_.size()) >= kMaxScriptVariables) return false;
  entries_.push_back(Entry{std::string(name), std::string(value)});
  return true;
}

const std::string* ScriptVariables::find(std::string_view name) const {
  for (const Entry& entry : entries_)
    if (AsciiEqualsNoCase(entry.name, name)) return &entry.value;
  return nullptr;
}

}  // namespace vl
