// The AVI encoders a --codec can name, as --list-encoders prints them.
#pragma once

#include <string>

namespace vlcli {

// A table of the engine's encoder list ("name\tfourcc\tdescription\n" a
// line), the encoder in use marked with '*'.
std::string FormatEncoderList(const char* engineList, const std::string& inUse);

}  // namespace vlcli
