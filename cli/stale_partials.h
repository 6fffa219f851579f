// A render killed outright (SIGKILL, a crash, a power cut) leaves its hidden
// partial behind. The next run in that folder removes those whose writer no
// longer exists, and nothing else.
#pragma once

#include <string>
#include <vector>

namespace vlcli {

// Removes from folder the partials (named as partial_name.h makes them)
// that are regular files owned by this user and whose writing process no
// longer exists. Returns the names removed.
std::vector<std::string> RemoveStalePartials(const std::string& folder);

}  // namespace vlcli
