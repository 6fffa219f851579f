// File-dialog filters: the engine names them as "Name|*.EXT|All files|*.*|",
// Qt's dialogs take "Name (*.EXT *.ext);;All files (*)".
#pragma once

#include <string>
#include <string_view>

namespace vl {

// Every pattern listed in upper and lower case (camera files are often
// upper case, Linux names are case-sensitive); "*.*" becomes "*". Patterns
// within an item are separated by ';'. An item without its pattern part is
// dropped.
std::string QtFilterFromPipeFilter(std::string_view filter);

}  // namespace vl
