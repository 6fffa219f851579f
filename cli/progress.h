// Render progress for the user: on a terminal a bar redrawn in place, else
// one line every few seconds; nothing when quiet. Engine messages pass
// through here too, so that they never land in the middle of the bar.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace vlcli {

struct ProgressSnapshot {
  double renderSeconds = 0;   // output time reached
  double totalSeconds = 0;    // the render's length in output time
  long long frames = 0;       // frames written so far
  double elapsedSeconds = 0;  // wall time since the render started
};

// Percent done, rounded down and kept within 0..100 (0 without a length).
int ProgressPercent(const ProgressSnapshot& s);

// Frames per second over a wall time of at least one clock tick (1/100 s),
// so a render that ended almost at once does not claim millions; 0 without
// frames.
double FramesPerSecond(long long frames, double seconds);

// FramesPerSecond of the frames and wall time so far.
double ProgressFps(const ProgressSnapshot& s);

// Wall seconds still needed at the pace so far; negative when unknown.
double ProgressRemaining(const ProgressSnapshot& s);

// "[#########-----------]  45%   87.3 fps  0:00:12 left" with a bar of
// barWidth cells.
std::string FormatProgressBar(const ProgressSnapshot& s, int barWidth);

// "45% (0:00:04 of 0:00:10), 87.3 fps, 0:00:12 left".
std::string FormatProgressLine(const ProgressSnapshot& s);

enum class ProgressMode { kQuiet, kBar, kLines };

class ProgressReporter {
 public:
  using Writer = std::function<void(std::string_view)>;

  // Lines mode writes one line every lineIntervalSeconds of wall time; bar
  // mode redraws at most ten times a second.
  ProgressReporter(ProgressMode mode, Writer write, double lineIntervalSeconds = 5.0);

  ProgressMode mode() const { return mode_; }

  // Called from the program's loop with the state now.
  void update(const ProgressSnapshot& s);
  // The last state: the bar is drawn once more and its line ended.
  void finish(const ProgressSnapshot& s);
  // An engine message (levels 2 to 4), from any thread. Quiet mode keeps
  // only warnings and errors.
  void message(int level, std::string_view text);

 private:
  void drawLocked(const ProgressSnapshot& s);

  std::mutex mutex_;
  ProgressMode mode_;
  Writer write_;
  double lineInterval_;
  double lastDraw_ = -1e300;
  bool barOnScreen_ = false;
};

}  // namespace vlcli
