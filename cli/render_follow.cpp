#include "cli/render_follow.h"

#include <algorithm>
#include <cmath>

namespace vlcli {
namespace {

// The state now; frames are the engine's count of frames written when it
// gives one.
ProgressSnapshot Snapshot(const RenderControls& engine, const FollowSettings& settings,
                          double startedAt) {
  ProgressSnapshot s;
  s.renderSeconds = std::max(0.0, engine.timeHundredths() / 100.0 - settings.startSeconds);
  s.totalSeconds = settings.totalSeconds;
  s.frames = engine.framesWritten
                 ? engine.framesWritten()
                 : static_cast<long long>(std::floor(s.renderSeconds * settings.fps + 1e-6));
  s.elapsedSeconds = engine.now() - startedAt;
  return s;
}

}  // namespace

std::string RenderResultText(int result) {
  switch (result) {
    case 0: return "";
    case 2: return "the render buffers could not be set up";
    case 3: return "the media layer did not start";
    case 4: return "the render script could not be opened";
    case 6: return "the output file could not be created";
    case 7: return "a part of the render script failed";
    case 8: return "an audio chunk could not be written";
    case 11: return "the video could not be written or finished";
    case 99: return "creating the output file was cancelled";
    default: return "the render failed (code " + std::to_string(result) + ")";
  }
}

RenderOutcome FollowRender(const RenderControls& engine, const FollowSettings& settings,
                           ProgressReporter& progress) {
  const double startedAt = settings.startedAt.value_or(engine.now());
  bool stopCalled = false;
  while (engine.isPlaying()) {
    if (engine.stopRequested() && !stopCalled) {
      engine.stop();
      stopCalled = true;
      continue;
    }
    progress.update(Snapshot(engine, settings, startedAt));
    engine.sleep(settings.pollSeconds);
  }
  ProgressSnapshot last = Snapshot(engine, settings, startedAt);
  progress.finish(last);

  RenderOutcome outcome;
  outcome.resultCode = engine.lastResult();
  outcome.stopped = stopCalled || engine.stopRequested();
  // The engine's own count is exact; the render time only says where the
  // last frame was.
  outcome.frames = last.frames;
  outcome.durationSeconds =
      engine.framesWritten ? double(outcome.frames) / settings.fps : last.renderSeconds;
  outcome.secondsTaken = last.elapsedSeconds;
  if (outcome.resultCode != 0) {
    outcome.exitCode = 1;
    outcome.message = RenderResultText(outcome.resultCode);
  } else if (outcome.stopped) {
    // The engine counts a stopped render as finished; the user does not.
    outcome.exitCode = 1;
    outcome.message = "stopped before the end";
  } else {
    outcome.exitCode = 0;
  }
  return outcome;
}

}  // namespace vlcli
