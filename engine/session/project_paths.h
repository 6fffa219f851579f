// Media paths in a project file are stored relative to the project's
// folder where they lie inside it, so a project and its media can move
// together (to another disk, another machine, another user's home).
#pragma once

#include <cstddef>

namespace vl {

// Size of the file-name buffers the conversion works on, terminator
// included (SourceInfo::fileName).
inline constexpr size_t kProjectPathBytes = 1024;

// Converts path, a kProjectPathBytes buffer changed in place, between
// absolute and relative to the folder of projectPath (a relative project
// path counts from the current directory).
//
// toAbsolute: an absolute name, a name starting with '*' (the leaderboard
// marker) or a Windows absolute name (drive letter and ':', or a leading
// '\') stays, 1. A relative name, read with '\' as '/', becomes folder +
// name when that fits the buffer, 1; else it stays, 0.
//
// To relative: an absolute name below the folder (exact comparison, whole
// folder names only) loses the folder and the rest of the buffer is
// cleared, 1. Any other absolute name, Windows forms included, stays, 0. A
// relative name (the leaderboard marker among them) stays, 1.
//
// An empty name stays empty, 0; so does anything when the folder cannot
// be found or is too long, or path holds no terminator.
int ConvertRelativePath(const char* projectPath, char* path, bool toAbsolute);

}  // namespace vl
