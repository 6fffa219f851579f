// Replacing a user's file as a whole or not at all, so that a full disk or
// a crash never leaves half a file where the old one was.
#pragma once

#include <string>
#include <string_view>

namespace vl {

// Puts contents under path: written and synced under a hidden name in the
// same folder, then renamed over the target. A symbolic link is followed,
// so the file it names is replaced and the link stays; anything but a
// regular file (a device, a FIFO, a folder) and a file the user may not
// write are refused. A replaced file keeps its permissions. False, with
// the old file untouched, on any failure.
bool ReplaceFileWith(const std::string& path, std::string_view contents);

// How a replacement ended: a caller that reports "cannot be created"
// apart from "failed while writing" needs to know which step failed.
enum class ReplaceResult {
  kReplaced,    // the new contents are under path and synced, folder too
  kNotCreated,  // path refused, or no new file could be made beside it
  kFailed,      // a later step (write, sync, close, rename) failed
};

// ReplaceFileWith, telling which step failed; *error (when given) gets the
// errno of the failing call, 0 for a refused path. After kNotCreated and
// kFailed the old file is untouched and no hidden file is left. The one
// exception is a failed sync of the folder after the rename: the new file
// is then in place but may not survive a crash, and the result is kFailed.
ReplaceResult ReplaceFile(const std::string& path, std::string_view contents,
                          int* error = nullptr);

}  // namespace vl
