#include "cli/progress.h"

#include <algorithm>
#include <cmath>

#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

constexpr double kBarRedrawSeconds = 0.1;
// The shortest wall time a speed is measured over.
constexpr double kClockTickSeconds = 0.01;
constexpr const char* kClearLine = "\r\x1b[K";

std::string RemainingText(const ProgressSnapshot& s) {
  double left = ProgressRemaining(s);
  return left < 0 ? "-:--:-- left" : FormatClock(std::ceil(left)) + " left";
}

}  // namespace

int ProgressPercent(const ProgressSnapshot& s) {
  if (!(s.totalSeconds > 0) || !std::isfinite(s.renderSeconds)) return 0;
  double percent = std::floor(s.renderSeconds / s.totalSeconds * 100.0);
  return int(std::clamp(percent, 0.0, 100.0));
}

double FramesPerSecond(long long frames, double seconds) {
  if (frames <= 0 || std::isnan(seconds)) return 0.0;
  return double(frames) / std::max(seconds, kClockTickSeconds);
}

double ProgressFps(const ProgressSnapshot& s) {
  return FramesPerSecond(s.frames, s.elapsedSeconds);
}

double ProgressRemaining(const ProgressSnapshot& s) {
  if (!(s.renderSeconds > 0) || !(s.elapsedSeconds > 0) || !(s.totalSeconds > 0)) return -1;
  double left = std::max(0.0, s.totalSeconds - s.renderSeconds);
  return s.elapsedSeconds * left / s.renderSeconds;
}

std::string FormatProgressBar(const ProgressSnapshot& s, int barWidth) {
  int percent = ProgressPercent(s);
  int filled = barWidth * percent / 100;
  std::string line(1, '[');
  line.append(size_t(filled), '#');
  line.append(size_t(barWidth - filled), '-');
  line += "] ";
  line += PadLeft(std::to_string(percent) + "%", 4);
  line += "  ";
  line += PadLeft(FormatFixed(ProgressFps(s), 1) + " fps", 10);
  line += "  ";
  line += RemainingText(s);
  return line;
}

std::string FormatProgressLine(const ProgressSnapshot& s) {
  return std::to_string(ProgressPercent(s)) + "% (" + FormatClock(s.renderSeconds) + " of " +
         FormatClock(s.totalSeconds) + "), " + FormatFixed(ProgressFps(s), 1) + " fps, " +
         RemainingText(s);
}

ProgressReporter::ProgressReporter(ProgressMode mode, Writer write, double lineIntervalSeconds)
    : mode_(mode), write_(std::move(write)), lineInterval_(lineIntervalSeconds) {}

void ProgressReporter::drawLocked(const ProgressSnapshot& s) {
  if (mode_ == ProgressMode::kBar) {
    write_(std::string(kClearLine) + FormatProgressBar(s, 30));
    barOnScreen_ = true;
  } else if (mode_ == ProgressMode::kLines) {
    write_("velmora-render: " + FormatProgressLine(s) + "\n");
  }
  lastDraw_ = s.elapsedSeconds;
}

void ProgressReporter::update(const ProgressSnapshot& s) {
  std::lock_guard<std::mutex> lock(mutex_);
  double interval = mode_ == ProgressMode::kBar ? kBarRedrawSeconds : lineInterval_;
  bool redrawAfterMessage = mode_ == ProgressMode::kBar && !barOnScreen_;
  if (mode_ != ProgressMode::kQuiet && (redrawAfterMessage || s.elapsedSeconds - lastDraw_ >= interval))
    drawLocked(s);
}

void ProgressReporter::finish(const ProgressSnapshot& s) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mode_ == ProgressMode::kQuiet) return;
  drawLocked(s);
  if (mode_ == ProgressMode::kBar) write_("\n");
  barOnScreen_ = false;
}

void ProgressReporter::message(int level, std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mode_ == ProgressMode::kQuiet && level < VL_LOG_WARN) return;
  const char* kind = level >= VL_LOG_ERROR ? "error" : level == VL_LOG_WARN ? "warning" : "note";
  std::string line = barOnScreen_ ? kClearLine : "";
  line += "velmora-render: " + std::string(kind) + ": " + PrintableText(text) + "\n";
  write_(line);
  barOnScreen_ = false;  // the next update draws the bar again at once
}

}  // namespace vlcli
