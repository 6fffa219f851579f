// Puts the sources and events of an invocation into the engine's project
// through the model exports. The project is expected to be new (no sources,
// no events), as InitVL leaves it.
#pragma once

#include <string>

#include "cli/arguments.h"

namespace vlcli {

struct ComposeResult {
  int exitCode = 0;     // 0 done; 2 an argument the model refused (unknown
                        // position or source name, too many events); 1 an
                        // engine failure
  std::string message;  // for the user when exitCode is not 0
};

ComposeResult ComposeProject(const Invocation& invocation);

}  // namespace vlcli
