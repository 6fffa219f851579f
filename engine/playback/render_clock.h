// How a render moves through output time. A file render is unpaced: frame n
// lies at n / fps and the sound goes out in numbered chunks that follow the
// frames. A preview is paced by the engine clock: it shows whatever frame is
// due now, drops the ones it was too late for, and hands the sound to the
// device a little ahead of the pictures. The render session asks its clock
// and never which kind of render it is running.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backends/contract/vl_backend.h"
#include "engine/platform/clock.h"

namespace vl {

// Output time as the render reports and compares it: in hundredths.
double InHundredths(double t);

// One chunk of output sound, in seconds of output time.
struct AudioChunkSpan {
  bool due = false;
  double start = 0;
  double end = 0;
  size_t bytes = 0;
  int64_t number = -1;  // a file's chunk number; -1 in a preview
};

class RenderClock {
 public:
  virtual ~RenderClock() = default;

  // Waits for the next timer tick when the render is throttled.
  virtual void waitForTick() {}
  // The next tick is not waited for (a pass that only handed over sound).
  virtual void skipNextWait() {}
  // The exact output time of this pass, before any time skipped ahead.
  virtual double exactTime(int64_t frameCounter) const = 0;
  // Whether time t (in hundredths) falls on the frame shown last; notes t's
  // frame for the next call.
  virtual bool repeatsLastFrame(double) { return false; }
  virtual void forgetLastFrame() {}
  // Whether output time t (in hundredths) lies past the render's end.
  virtual bool pastEnd(double t, double end) const = 0;
  // The sound chunk due at this pass, if any: t in hundredths, frameCounter
  // the passes so far, end the render's end.
  virtual AudioChunkSpan dueAudioChunk(double t, int64_t frameCounter, double end) = 0;
  // A JumpToNextEvent skipped this much output time.
  virtual void skipAhead(double seconds) = 0;
  // A frame was shown at this pass; returns how many frames before it were
  // never shown (the render was too late for them).
  virtual int frameShown() { return 0; }
  // The pass showed the same frame again; wait a little rather than spin.
  virtual void idleWhileRepeating() {}
};

// Frame n at n / fps; sound in chunks of chunkSeconds, numbered from 0 at
// the range's start (startTime of output time).
class FileClock final : public RenderClock {
 public:
  FileClock(double fps, double chunkSeconds, VlWaveFormat format, double startTime);
  double exactTime(int64_t frameCounter) const override;
  bool pastEnd(double t, double end) const override;
  AudioChunkSpan dueAudioChunk(double t, int64_t frameCounter, double end) override;
  void skipAhead(double seconds) override;

 private:
  double fps_;
  double chunkSeconds_;
  VlWaveFormat format_;
  int64_t nextChunk_ = 0;
  double chunkShift_;  // output time of file time 0
};

// Output time from the engine clock, starting at startTime; with
// conserveCpu it wakes on a timer at twice the frame rate instead of
// polling.
class PreviewClock final : public RenderClock {
 public:
  PreviewClock(const Clock& clock, double fps, float startTime, bool conserveCpu,
               double chunkSeconds, VlWaveFormat format);
  void waitForTick() override;
  void skipNextWait() override { skipWait_ = true; }
  double exactTime(int64_t frameCounter) const override;
  bool repeatsLastFrame(double t) override;
  void forgetLastFrame() override { lastFrameNumber_ = -1; }
  bool pastEnd(double t, double end) const override;
  AudioChunkSpan dueAudioChunk(double t, int64_t frameCounter, double end) override;
  void skipAhead(double seconds) override;
  int frameShown() override;
  void idleWhileRepeating() override;

 private:
  const Clock& clock_;
  double fps_;
  double chunkSeconds_;
  VlWaveFormat format_;
  int64_t baseMs_;
  int timerPeriodMs_;
  int64_t nextTickMs_;
  bool skipWait_ = true;
  int64_t frameNumber_ = 0;  // of the current pass
  int64_t lastFrameNumber_ = -1;
  int64_t lastShown_ = -1;
  double nextChunk_ = -1;  // output time of the next sound chunk
};

}  // namespace vl
