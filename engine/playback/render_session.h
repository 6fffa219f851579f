// One render, from its start to its last frame: a preview paced by the
// clock, or a file written frame by frame. Its steps, in the order each pass
// runs them:
//   prepare            buffers, media, script, output file, source ranges
//   runDueSegments     the script's events that are due
//   mixAudioChunk      the sources' sound for the chunk that is due
//   pickSourceTimes    each source's time, and whether any has material left
//   passUnchangedFrame a frame that is one source's picture unchanged, to
//                      the output file as that source's file holds it
//   compose            every visible source into the output frame
//   emitFrame          the frame to the preview and the output file
//   finish             the last sound, and the file finished
// Runs on the render thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/video_file.h"
#include "engine/playback/render_clock.h"
#include "engine/playback/render_loop.h"

namespace vl {

struct RenderRequest {
  const char* outputPath = nullptr;  // null: preview
  int outputFormat = 0;
  float startTime = 0;  // seconds of output time
  float endTime = 0;
  uint32_t videoKbps = 0;
  uint32_t audioKbps = 0;
  bool conserveCpu = false;  // a preview wakes on a timer instead of polling
};

// The output file of a file render. The sound is written one chunk late:
// the render learns where it ends (its last source used up, an EndVideo)
// only at the first frame past its end, and the chunk then in hand must be
// cut there so that sound and pictures end together.
class RenderOutputFile {
 public:
  // 0, or VideoFileCreate's code.
  int create(const RenderRequest& request, const RenderSettings& rs);
  void prepareWrite();
  // Writes the chunk held back, then holds bytes of the render's sound
  // buffer as file chunk number. 0, or the put's code (logged).
  int holdAudio(const uint8_t* bytes, size_t size, int64_t number, double chunkSeconds);
  // Writes the held chunk, cut to end at fileEnd seconds of file time
  // (negative: uncut). 0, or the put's code (logged).
  int writeHeldAudio(double chunkSeconds, double fileEnd);
  // 0, or the put's code (logged).
  int writeFrame(int frameNumber);
  // Writes the picture source shows at seconds as frame frameNumber, as its
  // file holds it: 0; kMediaNothingThere when the writer cannot take it
  // unconverted (nothing written); other negatives: the put's code (logged).
  int passFrame(VideoFile* source, float seconds, int frameNumber);
  // Finishes the file (index, trailer); false when it cannot be finished.
  bool close();

 private:
  VideoFile out_{};
  std::vector<uint8_t> held_;
  size_t heldSize_ = 0;
  int64_t heldNumber_ = -1;  // file chunk number; -1 when none is held
  int written_ = 0;          // chunks written
};

class RenderSession {
 public:
  RenderSession(const RenderRequest& request, const RenderSettings& settings);
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;

  // A RenderResult.
  int run();

 private:
  // What a step tells the pass loop.
  enum class Step { kGoOn, kNextPass, kEnd };
  // What became of a frame offered to the output unchanged.
  enum class Passed { kNo, kWritten, kFailed };

  int prepare();
  void prepareSourceRanges();
  Step runDueSegments(double t);
  Step mixAudioChunk(double t, bool repeat);
  bool pickSourceTimes(double exact);
  // The copy job of source i when it is drawn in that pass at time t.
  CopyVideoJob* drawnJob(int i, int pass, double t) const;
  // The one source drawn at t when it is drawn unchanged and nothing else
  // is drawn (no other source, no title); else -1.
  int soleUnchangedSource(double t) const;
  Passed passUnchangedFrame(double t);
  // The first source drawn at t, or -1.
  int bottomSource(double t) const;
  // Draws the bottom source straight into the frame when it is drawn whole
  // and unchanged and its reader can: the source drawn so, else -1.
  int drawBottomStraight(double t);
  bool fetchSource(int i, CopyVideoJob& job);
  void compose(double t);
  Step emitFrame();
  void runPasses();
  void closeFile();
  void finish();
  void release();

  const RenderRequest request_;
  const RenderSettings rs_;
  const bool toFile_;
  int result_ = kRenderOk;

  // Started resources, released in reverse by release().
  bool buffersReady_ = false;
  bool mediaStarted_ = false;
  bool scriptOpen_ = false;
  bool previewAttached_ = false;
  bool boundedPreview_ = false;  // a preview with an end plays its sound
  std::unique_ptr<RenderOutputFile> file_;
  std::unique_ptr<RenderClock> clock_;

  float nextEvent_ = -1;  // output time of the next script event; < 0 none
  int passes_ = 0;        // drawing passes: the highest render order
  double jump_ = 0;       // output time skipped ahead (and a file range's start)
  int64_t frameCounter_ = 0;
  std::vector<float> sourceTime_;
};

}  // namespace vl
