// The program's usage lines and its --help text; the help lists every
// option of the option tables, in their order, with their help texts.
#pragma once

namespace vlcli {

// The short usage shown after an argument error.
const char* UsageText();

// The full help with every option and examples.
const char* HelpText();

}  // namespace vlcli
