// The display positions a --source can name, as --list-positions prints them.
#pragma once

#include <string>

namespace vlcli {

// One line per position of the engine's project: index, name, rectangle in
// percent (left, top, right, bottom), render order and volume.
std::string FormatPositionList();

}  // namespace vlcli
