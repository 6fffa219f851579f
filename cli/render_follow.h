// Following a started render to its end: progress from the render time,
// a stop request turned into the engine's stop call, and the outcome from
// the engine's result code. The engine is reached through RenderControls,
// so the loop is tested against a scripted engine.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/progress.h"
#include "cli/render_run.h"

namespace vlcli {

struct RenderControls {
  std::function<bool()> isPlaying;        // the render still runs
  std::function<int()> timeHundredths;    // output time reached
  std::function<void()> stop;             // ask the engine to stop (may wait)
  std::function<int()> lastResult;        // the finished render's result code
  std::function<long long()> framesWritten;  // frames in the output (optional)
  std::function<bool()> stopRequested;    // the user asked to stop
  std::function<double()> now;            // wall clock, seconds
  std::function<void(double)> sleep;      // wait this many seconds
};

struct FollowSettings {
  // Wall time (RenderControls::now) of the call that started the render: a
  // short render may be over before it is followed. Unset: now.
  std::optional<double> startedAt;
  double startSeconds = 0;  // output time the render began at
  double totalSeconds = 0;  // output time it will cover
  double fps = 29.97;
  double pollSeconds = 0.1;
};

// Polls until the render ends. The stop call is made once, however often
// the user asks.
RenderOutcome FollowRender(const RenderControls& engine, const FollowSettings& settings,
                           ProgressReporter& progress);

// What a render result code means, for the user ("" for 0).
std::string RenderResultText(int result);

}  // namespace vlcli
