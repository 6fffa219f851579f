#include "cli/render_run.h"

namespace vlcli {

// This build's engine has no render thread yet, so nothing is rendered. The
// render-loop work wires this function: CreateVideo with the request's
// settings (and its start and end), then a loop that polls GetPreviewTime
// and IsPreviewPlaying into progress.update, calls StopPlayback once
// StopRequested() says so, and fills the outcome from GetLastRenderResult.
RenderOutcome RunRender(const RenderRequest& request, ProgressReporter& progress) {
  (void)request;
  (void)progress;
  RenderOutcome outcome;
  outcome.exitCode = 1;
  outcome.message = "rendering is not available in this build";
  return outcome;
}

}  // namespace vlcli
