// Where things are: the program, the engine library's own folder, and the
// private per-user temporary folder that holds the run log and the script.
#pragma once

#include <sys/types.h>

#include <string>

namespace vl {

// Full path of the running program; empty if unknown or 4,096 bytes or longer.
std::string ExecutablePath();

// Folder of the binary that contains the engine code (the engine library,
// or a test program linking the engine directly), without trailing '/'.
std::string EngineModuleDirectory();

// Folder the engine loads its modules from: the engine's own folder, or
// VL_PLUGIN_DIR when set (tests point it at their own modules).
std::string PluginDirectory();

// The private temporary folder to use: "$XDG_RUNTIME_DIR/velmora" when that
// variable is set, else "${TMPDIR:-/tmp}/velmora-<uid>".
std::string PrivateTempDirCandidate();

// Creates path as a folder of mode 0700 if it is missing, then checks that it
// is a real folder (not a symlink), owned by owner, and closed to others
// (tightening the mode of our own folder). On refusal returns false with the
// reason in *error.
bool EnsurePrivateDir(const std::string& path, uid_t owner, std::string* error);

// The private folder this process uses.
struct PrivateTempDir {
  std::string path;     // no trailing '/'; empty when no folder could be had
  bool fresh = false;   // a new folder made because the usual one was unsafe
  std::string refusal;  // why the usual folder was refused (when fresh or empty)
};

// PrivateTempDirCandidate() made safe with EnsurePrivateDir for this user.
// When anyone could have planted it (a symlink, a file, another user's
// folder), a fresh folder "velmora-<uid>-XXXXXX" from mkdtemp in the same
// base instead.
PrivateTempDir ResolvePrivateTempDir();

// open(2) for reading a file in the private folder: never follows a symlink
// in the last component, never blocks on a FIFO, close-on-exec; anything but
// a regular file of this user with one name is refused (-1, errno EINVAL).
// To write a file afresh use ReplacePrivateFile (O_TRUNC here would cut a
// planted hard link's target before the check).
int OpenPrivateFile(const std::string& path, int flags);

// Creates path as a new file of mode 0600 for writing: never an existing
// file and never through a symlink. -1 with errno (EEXIST: the name is taken).
int CreatePrivateFile(const std::string& path);

// Replaces whatever is under path (an old file, a planted link or FIFO) with
// a new file from CreatePrivateFile. The old one is unlinked, never opened.
int ReplacePrivateFile(const std::string& path);

}  // namespace vl
