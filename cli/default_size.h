// The output size when none was asked for: the picture size of the first
// source that has one, so footage is rendered at its own size.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"

namespace vlcli {

// Width and height from the first source the engine can measure, made even
// (4:2:0 encoders need that) and at least 16; 640x480 when none can be.
void ChooseDefaultSize(const std::vector<SourceSpec>& sources, int* width, int* height);

}  // namespace vlcli
