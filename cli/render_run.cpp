#include "cli/render_run.h"

namespace vlcli {

// This build's engine has no render thread yet, so nothing is rendered. The
// render-loop work wires this function: CreateVideo with the request's
// settings (and its start and end), then FollowRender (render_follow.h) with
// its controls bound to IsPreviewPlaying, GetPreviewTime, StopPlayback,
// GetLastRenderResult and StopRequested(), the total taken from the render
// range or GetRunLength.
RenderOutcome RunRender(const RenderRequest& request, ProgressReporter& progress) {
  (void)request;
  (void)progress;
  RenderOutcome outcome;
  outcome.exitCode = 1;
  outcome.message = "rendering is not available in this build";
  return outcome;
}

}  // namespace vlcli
