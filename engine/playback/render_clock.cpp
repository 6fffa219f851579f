#include "engine/playback/render_clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/numbers.h"
#include "engine/render/audio/audio_chunks.h"

namespace vl {
namespace {

// A preview hands each sound chunk to the device this long before its time,
// so that the device never runs dry between two passes.
constexpr double kPreviewAudioLeadSeconds = 0.3;
// A timer tick is never waited for longer than this, so that a stop request
// is seen promptly.
constexpr int kLongestTickWaitMs = 100;

// Sleeps in real time, at most maxMs, until the engine clock reaches dueMs.
void SleepUntil(const Clock& clock, int64_t dueMs, int maxMs) {
  const int64_t wait = std::clamp<int64_t>(dueMs - clock.nowMs(), 0, maxMs);
  if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

}  // namespace

double InHundredths(double t) { return double(RoundHalfEven64(t * 100)) * 0.01; }

FileClock::FileClock(double fps, double chunkSeconds, VlWaveFormat format, double startTime)
    : fps_(fps), chunkSeconds_(chunkSeconds), format_(format), chunkShift_(startTime) {}

double FileClock::exactTime(int64_t frameCounter) const { return double(frameCounter) / fps_; }

// A file's range excludes its end, so that a one-second render holds one
// second of frames, as its sound does. Both sides in hundredths: a time
// string read as float is not exactly its hundredths.
bool FileClock::pastEnd(double t, double end) const { return t >= InHundredths(end); }

AudioChunkSpan FileClock::dueAudioChunk(double, int64_t frameCounter, double end) {
  AudioChunkSpan span;
  const double fileTime = double(frameCounter) / fps_;
  const double start = AudioChunkStart(nextChunk_, chunkSeconds_);
  const double limit = end - chunkShift_;
  if (fileTime >= start && start < limit) {
    span.due = true;
    span.start = start + chunkShift_;
    span.end = std::min(AudioChunkStart(nextChunk_ + 1, chunkSeconds_), limit) + chunkShift_;
    span.bytes = AudioChunkBytes(nextChunk_, chunkSeconds_, format_, limit);
    span.number = nextChunk_++;
  }
  return span;
}

void FileClock::skipAhead(double seconds) { chunkShift_ += seconds; }

PreviewClock::PreviewClock(const Clock& clock, double fps, float startTime, bool conserveCpu,
                           double chunkSeconds, VlWaveFormat format)
    : clock_(clock),
      fps_(fps),
      chunkSeconds_(chunkSeconds),
      format_(format),
      baseMs_(clock.nowMs() - (startTime > 0.001f ? RoundHalfEven64(startTime * 1000.0) : 0)),
      timerPeriodMs_(conserveCpu ? int(1000.0 / (2.0 * fps)) : 0),
      nextTickMs_(clock.nowMs()) {}

void PreviewClock::waitForTick() {
  if (timerPeriodMs_ <= 0) return;
  if (!skipWait_) {
    SleepUntil(clock_, nextTickMs_, kLongestTickWaitMs);
    const int64_t now = clock_.nowMs();
    while (nextTickMs_ <= now) nextTickMs_ += timerPeriodMs_;
  }
  skipWait_ = false;
}

double PreviewClock::exactTime(int64_t) const { return double(clock_.nowMs() - baseMs_) * 0.001; }

bool PreviewClock::repeatsLastFrame(double t) {
  frameNumber_ = RoundHalfEven64(t * fps_);
  const bool repeat = frameNumber_ == lastFrameNumber_;
  lastFrameNumber_ = frameNumber_;
  return repeat;
}

bool PreviewClock::pastEnd(double t, double end) const { return t > end; }

AudioChunkSpan PreviewClock::dueAudioChunk(double t, int64_t, double end) {
  AudioChunkSpan span;
  if (t + kPreviewAudioLeadSeconds < nextChunk_) return span;
  const double start = nextChunk_ > t ? nextChunk_ : t;
  // A chunk is due only while it starts before the end: the last part of a
  // bounded preview still shows frames.
  if (start < end) {
    span.due = true;
    span.start = start;
    span.end = std::min(start + chunkSeconds_, end);
    span.bytes = AudioBytesBetween(span.start, span.end, format_);
    nextChunk_ = span.end;
  }
  return span;
}

void PreviewClock::skipAhead(double seconds) {
  if (nextChunk_ >= 0) nextChunk_ += seconds;
}

int PreviewClock::frameShown() {
  int dropped = 0;
  if (lastShown_ >= 0 && frameNumber_ > lastShown_ + 1) dropped = int(frameNumber_ - lastShown_ - 1);
  lastShown_ = frameNumber_;
  return dropped;
}

void PreviewClock::idleWhileRepeating() {
  // Without a timer, poll the clock without burning a whole core.
  if (timerPeriodMs_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace vl
