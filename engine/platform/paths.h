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

// PrivateTempDirCandidate() made safe with EnsurePrivateDir for this user;
// empty, with the reason in *error, when it cannot be.
std::string ResolvePrivateTempDir(std::string* error);

// open(2) for files in the private folder: never follows a symlink in the
// last component, close-on-exec, mode 0600 for new files.
int OpenPrivateFile(const std::string& path, int flags);

}  // namespace vl
