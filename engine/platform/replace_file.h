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

}  // namespace vl
