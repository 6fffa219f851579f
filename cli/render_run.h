// The render itself: start it, follow its progress, stop it on request, and
// say how it went.
#pragma once

#include <string>

#include "cli/arguments.h"
#include "cli/progress.h"

namespace vlcli {

struct RenderRequest {
  RenderSettings settings;
};

struct RenderOutcome {
  int exitCode = 1;        // 0 done, 1 failed or stopped
  int resultCode = -1;     // the engine's render result; -1 when none ran
  bool stopped = false;    // ended by a stop request
  std::string message;     // why it failed, for the user
  long long frames = 0;
  double durationSeconds = 0;  // output time rendered
  double secondsTaken = 0;     // wall time
};

// Renders the composed project as the request says, reporting progress.
RenderOutcome RunRender(const RenderRequest& request, ProgressReporter& progress);

}  // namespace vlcli
