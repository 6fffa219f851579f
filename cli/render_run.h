// The render itself: start it, follow its progress, stop it on request, and
// say how it went.
#pragma once

#include <string>

#include "cli/arguments.h"
#include "cli/partial_output.h"
#include "cli/progress.h"

namespace vlcli {

struct RenderRequest {
  RenderSettings settings;
  std::string target;  // the regular file to write: the output, or where its link leads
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

// The end of a followed render: its file moved under the user's name when
// it succeeded (a result arrived, frames were written). Otherwise, or when
// the move fails, the outcome is a failure, the partial stays uncommitted
// and the file that was there before is kept.
RenderOutcome ConcludeRender(RenderOutcome followed, bool resultArrived, PartialOutput& output);

}  // namespace vlcli
