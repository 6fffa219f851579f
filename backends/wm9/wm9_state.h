// The private state behind a WM9struct's `internal`, and what the module
// keeps for all records: its diagnostics, the stop flags that End sets and
// the list of open records that End stops.
//
// Threads: a record is used from one caller thread at a time. An input
// record owns a frame worker (the read-ahead thread), which alone uses the
// reader's video side; audio is read on the caller's thread from the
// reader's own audio demuxer. An output record owns a frame writer and an
// audio writer thread; `muxer` guards the mediaio writer they share.
// `call` is held by every export working on the record, and by End, which
// may come from another thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backends/common/diagnostics.h"
#include "backends/common/frame_worker.h"
#include "backends/contract/vl_backend.h"
#include "backends/wm9/codec_choice.h"
#include "mediaio/mediaio.h"

namespace vl::wm9 {

vl::backend::Diagnostics& Diag();

// Set by End: every reader call and every writer thread stops.
extern std::atomic<bool> gReaderStop;
extern std::atomic<bool> gWriterStop;

// How long the caller waits for a worker thread: 4000 ms (tests shorten it
// to stage a thread that is late).
extern std::atomic<int> gThreadWaitMs;
// How long Close gives a thread before it says so (and waits on).
inline constexpr int kCloseWaitMs = 1000;

struct State {
  explicit State(bool isOutput) : output(isOutput) {}
  virtual ~State() = default;
  const bool output;
  int id = 0;
  WM9struct* record = nullptr;
  std::mutex call;
  bool stop = false;  // under `call`
};

struct InputState : State {
  InputState() : State(false) {}
  std::atomic<bool> stopFlag{false};  // the reader's; End and Close set it
  std::unique_ptr<mediaio::Reader> reader;
  std::unique_ptr<vl::backend::FrameWorker> worker;  // null without video
  bool hasVideo = false;
  bool hasAudio = false;
  double duration = 0;
  double frameDurationMinimum = 1.0 / 30;  // seconds
  double framePeriod = 0;                  // seconds; 0: no read-ahead

  // The frame the record shows: [shownStart, shownStart + frameDurationMinimum).
  bool shown = false;
  double shownStart = 0;
  // The read-ahead asked of the worker and not yet collected.
  bool aheadPending = false;
  double aheadAt = 0;

  mediaio::AudioFormat audioFormat;
  std::vector<uint8_t> audioBuffer;
  // Where the last audio request ended, in samples, once there was one.
  bool audioPositioned = false;
  int64_t audioNext = 0;
};

// One writer thread's handshake with the caller, under OutputState::call's
// sibling `handshake`.
struct WriterLane {
  explicit WriterLane(const char* laneName) : name(laneName) {}
  const char* name;  // "PutFrame" or "PutAudio"
  std::thread thread;
  bool wake = false;
  bool ready = false;
  bool ended = false;
  int status = 0;  // 0, -1 to -4 the last failure not yet reported, -99 ended
  double seconds = 0;
  uint32_t bytes = 0;
};

struct OutputState : State {
  OutputState() : State(true), frame("PutFrame"), audio("PutAudio") {}
  std::mutex handshake;  // the lanes' fields and `threadsStop`
  std::condition_variable changed;
  bool threadsStop = false;
  WriterLane frame;
  WriterLane audio;

  std::mutex muxer;  // the mediaio writer
  std::unique_ptr<mediaio::Writer> writer;
  bool hasAudio = false;
  int frameStride = 0;
  double fps = 0;
  int audioBlockAlign = 0;
};

// WM9Init starts the numbering of opens again.
void OpenCounterReset();

void Register(State* state);
void Unregister(State* state);

// Ends an input record's read-ahead thread and its reader's work; the
// record no longer shows a frame. Under state.call.
void StopInput(InputState& state);
// Ends an output record's writer threads once they finished what they
// took. Under state.call.
void StopOutput(OutputState& state);
// Close's part for each kind: returns Close's result.
int CloseInput(InputState& state);
int CloseOutput(OutputState& state);

// The state behind a record when it is of that kind, else null.
InputState* InputOf(WM9struct* rec);
OutputState* OutputOf(WM9struct* rec);

}  // namespace vl::wm9
