// The script's variables: "$name = value" lines store a text that a later
// value naming the whole variable stands for. Names keep their '$' and
// compare without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vl {

inline constexpr int kMaxScriptVariables = 250;

class ScriptVariables {
 public:
  // Stores or overwrites; false when a new name finds the table full.
  bool set(std::string_view name, std::string_view value);
  // The stored text, or null for an unknown name.
  const std::string* find(std::string_view name) const;
  void clear() { entries_.clear(); }
  int count() const { return int(entries_.size()); }

 private:
  struct Entry {
    std::string name;
    std::string value;
  };
  std::vector<Entry> entries_;
};

}  // namespace vl
