// The hand-over of preview pictures from the engine's threads to the
// painter. The engine calls its frame sink from the render, preview or
// caller's thread and the sink must copy and return at once; the painter
// shows the newest picture whenever it gets round to it. Three slots let
// both sides run free: the writer fills its own slot, the reader keeps its
// own for as long as it paints, and the third holds the newest finished
// picture. The lock covers only the exchange of slot numbers, never a copy
// or a paint, so the writer never waits for the painter.
//
// No Qt here, so that ThreadSanitizer can check it (the system's Qt is not
// built for it).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vlgui {

// One picture as the painter gets it: 32-bit pixels, rows top-down and
// packed (stride width * 4), each pixel B, G, R, 255 in memory, so it can
// be shown as it is as a 0xffRRGGBB image.
struct Frame {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  // Counts the pictures written, from 1; 0 for a slot never written.
  uint64_t serial = 0;

  int stride() const { return width * 4; }
};

class FrameTripleBuffer {
 public:
  // The largest side a picture may have: the engine's preview area is
  // never larger, and the bound keeps a wrong size from asking for
  // gigabytes.
  static constexpr int kMaxSide = 16384;

  FrameTripleBuffer();
  FrameTripleBuffer(const FrameTripleBuffer&) = delete;
  FrameTripleBuffer& operator=(const FrameTripleBuffer&) = delete;

  // Copies a picture of 32-bit pixels whose rows are bottom-up (as the
  // engine's frame bitmaps are) and stride bytes apart, upright into the
  // free slot with alpha set to 255, and makes it the newest. 0; -1 for a
  // null picture, a width or height not in 1 to kMaxSide, a stride below
  // width * 4, or no memory. Any thread; writers wait only for each other.
  int write(const uint8_t* bgra, int width, int height, int stride);

  // The reader's side, one thread only: takes the newest picture when one
  // came since the last call, and answers the reader's slot, which stays
  // untouched until the next call. Null before the first picture.
  const Frame* acquireLatest();

 private:
  std::mutex writerMutex_;  // one writer at a time in the back slot
  int back_ = 0;            // the writer's slot (under writerMutex_)

  std::mutex swapMutex_;  // guards ready_ and fresh_ and the exchanges
  int ready_ = 1;         // the newest finished picture
  bool fresh_ = false;    // ready_ holds a picture the reader has not taken

  int front_ = 2;  // the reader's slot (reader thread only)
  uint64_t written_ = 0;  // pictures written (under writerMutex_)
  Frame slots_[3];
};

}  // namespace vlgui
