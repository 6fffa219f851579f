// The AVI reader and writer as the media layer sees them: the record kept in
// every handle and the table of operations that serve it (by default the
// AVI reader and writer built on mediaio).
#pragma once

#include "engine/media/media_codes.h"
#include "engine/media/picture_rows.h"

#include <cstdint>

#include "backends/contract/vl_backend.h"

namespace vl {

struct AviRecord {
  uint32_t writer;      // 1 for an output file, 0 for input
  float length;         // seconds
  uint32_t hasVideo;    // a usable video stream is open
  uint32_t hasAudio;    // a usable audio stream is open
  uint32_t frameCount;
  float fps;
  VlBitmapInfoHeader frameHeader;
  uint8_t* frame;       // input: decoded pixels; output: the frame to write
  VlWaveFormat audioFormat;
  uint8_t* audio;       // input: owned buffer; output: the caller's chunk
  uint32_t audioBytes;
  float chunkRate;
  void* internal;       // the reader's or writer's private state
};

struct AviOperations {
  // 0; -1 no memory; -2 file not opened; -100 no usable stream.
  int (*open)(AviRecord* rec, const char* path, bool quiet);
  int (*beginStreaming)(AviRecord* rec, float start, float end);
  // 0 frame ready; kMediaNothingThere at that time; other negatives: errors.
  int (*getFrame)(AviRecord* rec, float seconds);
  // 0 with audio and audioBytes set; kMediaNothingThere to deliver; other: errors.
  int (*getAudio)(AviRecord* rec, float start, float duration);
  // 0, or a negative creation code (-100 when no writer exists).
  int (*create)(AviRecord* rec, const char* path);
  // Writes frame number n of `bytes` bytes from rec->frame.
  int (*putFrame)(AviRecord* rec, int n, uint32_t bytes);
  int (*putAudio)(AviRecord* rec, int chunk);
  // Gives back what the record holds and finishes an output file: 0, or
  // negative when the file could not be finished.
  int (*close)(AviRecord* rec);
  // Readable name of a writer error code.
  const char* (*errorName)(int code);
  // Why the record's last write failed, as the system said it ("No space
  // left on device"); "" when not known. Valid until the next call on rec.
  const char* (*failureReason)(const AviRecord* rec);
  // Writes the picture that input `in` shows at seconds as frame n of
  // output `out`, as the input file holds it, when the writer can encode it
  // unconverted: 0; kMediaNothingThere when it cannot, and nothing was
  // written; other negatives: as putFrame. Null: never possible.
  int (*passFrame)(AviRecord* out, AviRecord* in, float seconds, int n);
  // Converts the frame shown at seconds straight into packed bottom-up BGRA
  // rows (alpha 255) of width x height pixels: 0; kMediaNothingThere at that
  // time; other negatives: errors, or a frame of another size, and nothing
  // written. Null: never possible (the caller fetches the frame instead).
  int (*frameInto)(AviRecord* rec, float seconds, uint8_t* bgra, int width, int height);
  // Hands the frame shown at seconds over as packed bottom-up BGR rows made
  // when read, valid until the record's next fetch: 0; kMediaNothingThere at
  // that time; other negatives: the frame cannot be read so (the caller
  // fetches it instead). Null: never possible.
  int (*frameRows)(AviRecord* rec, float seconds, PictureRows* rows);
};

// The operations in use.
const AviOperations& Avi();

// The AVI reader and writer (avi_file.cpp).
const AviOperations& AviFileOperations();

// Replaces the operations in use (tests put in a scripted reader). Null
// restores the AVI reader and writer.
void SetAviOperations(const AviOperations* ops);

}  // namespace vl
