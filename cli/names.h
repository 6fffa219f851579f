// Names the command line gives to sources and actions: the model holds at
// most 63 bytes per name and wants every name unique.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vlcli {

inline constexpr size_t kMaxNameBytes = 63;

// text cut to at most max bytes without splitting a UTF-8 character.
std::string CutAtCharacter(std::string_view text, size_t max);

// The default source name: the file's base name without its extension,
// control characters replaced, cut to 63 bytes; "Source" when nothing is
// left.
std::string NameFromFile(const std::string& path);

// base when it is free, else base (cut to fit) with " (2)", " (3)", ...;
// taken answers whether a name is already used. Empty when even
// " (999)" is taken.
std::string UniqueName(const std::string& base, const std::function<bool(const std::string&)>& taken);

}  // namespace vlcli
