// Argument checks every module makes the same way.
#pragma once

namespace vl::backend {

// Whether a path argument can be opened at all: present and not empty.
inline bool PathGiven(const char* path) { return path && path[0] != '\0'; }

}  // namespace vl::backend
