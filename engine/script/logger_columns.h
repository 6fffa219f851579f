// The column names of a datalogger source, for the front end's channel
// pickers: asked of the open-file table, which opens the file when needed,
// or, while a render holds the table's handles, of a handle of its own.
#pragma once

namespace vl {

// The name of column `column` of source `source`'s datalogger file, copied
// into a per-thread buffer (valid until the thread's next call), or null
// when the source, its file or the column is not there.
const char* LoggerSourceColumn(int source, int column);

}  // namespace vl
