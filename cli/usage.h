// The program's usage lines and its --help text.
#pragma once

namespace vlcli {

// The short usage shown after an argument error.
const char* UsageText();

// The full help with every option and examples.
const char* HelpText();

}  // namespace vlcli
