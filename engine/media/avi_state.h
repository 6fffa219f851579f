// The private state behind an AVI record: the mediaio reader or writer and
// the audio arithmetic kept between calls. Shared by the AVI reader, writer
// and their common close.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "engine/media/avi_port.h"
#include "mediaio/mediaio.h"
#include "mediaio/packed_rows.h"

namespace vl {

struct AviState {
  std::string path;
  std::unique_ptr<mediaio::Reader> reader;
  // The picture last handed over as rows, held until the next fetch.
  mediaio::PackedRows rows;
  std::unique_ptr<mediaio::Writer> writer;

  // Input video: the stream's own tick (scale / rate seconds).
  uint32_t videoScale = 0;
  uint32_t videoRate = 0;

  // Input audio.
  int64_t audioChunks = 0;     // stream length in stream samples
  double chunkRate = 0;        // chunks per second
  int64_t samplesPerChunk = 0;
  uint32_t pcmBytesPerSec = 0; // rounded up to whole blocks
  VlWaveFormat pcmFormat{};
  std::vector<uint8_t> audioBuffer;  // the record's audio; grows only

  // Output.
  int width = 0;
  int height = 0;
  mediaio::Rational frameRate;  // as asked: thousandths
  int64_t writePosition = 0;  // audio samples written
  uint16_t outBlockAlign = 0;
  std::string failure;  // why the last write failed, for the user
};

inline AviState* StateOf(AviRecord* rec) { return static_cast<AviState*>(rec->internal); }

// AVIFile-style result codes that messages name through AviErrorName.
inline constexpr int32_t kAviErrBadFormat = int32_t(0x80044066u);
inline constexpr int32_t kAviErrMemory = int32_t(0x80044067u);
inline constexpr int32_t kAviErrFileRead = int32_t(0x8004406Du);
inline constexpr int32_t kAviErrFileWrite = int32_t(0x8004406Eu);
inline constexpr int32_t kAviErrFileOpen = int32_t(0x8004406Fu);

// The AVIFile-style code that stands for a mediaio failure.
int32_t AviResultFor(const mediaio::Status& status, int32_t ioCode);

// The operations (avi_reader.cpp, avi_writer.cpp, avi_file.cpp).
int AviOpen(AviRecord* rec, const char* path, bool quiet);
int AviBeginStreaming(AviRecord* rec, float start, float end);
int AviGetFrame(AviRecord* rec, float seconds);
// The number of the frame showing at seconds and the time in its middle
// (where rounding cannot land on its neighbour); false when the file has no
// video frame then.
bool AviFrameAt(const AviRecord* rec, float seconds, int64_t* n, double* middle);
int AviPassFrame(AviRecord* out, AviRecord* in, float seconds, int n);
int AviFrameInto(AviRecord* rec, float seconds, uint8_t* bgra, int width, int height);
int AviFrameRows(AviRecord* rec, float seconds, PictureRows* rows);
int AviGetAudio(AviRecord* rec, float start, float duration);
int AviCreate(AviRecord* rec, const char* path);
int AviPutFrame(AviRecord* rec, int n, uint32_t bytes);
int AviPutAudio(AviRecord* rec, int chunk);
int AviClose(AviRecord* rec);
const char* AviErrorName(int code);
const char* AviFailureReason(const AviRecord* rec);

// What stops an AVI output's settings from being made.
enum class AviOutputProblem {
  kNone,
  kShapeOrRate,   // a frame size or rate the file cannot store
  kCompression,   // compression options the encoder cannot take (*why says which)
  kSoundFormat,   // a sound format that cannot be written
};
// The writer's codes for them: 0, -3, -4 and -8.
int AviOutputCode(AviOutputProblem problem);

// The writer settings of an AVI output.
AviOutputProblem AviOutputSettings(const VlBitmapInfoHeader& h, float fps, float chunkRate,
                                   const VlWaveFormat& audio, mediaio::WriterSettings* settings,
                                   const char** why);
// Whether an AVI output of that shape can be written, asked of the encoders
// before any file exists: 0, or the code of its problem with *why set.
int AviCheckOutput(int width, int height, float fps, float chunkRate, const VlWaveFormat& audio,
                   std::string* why);

// Stores the output file's video rate as asked for (the muxer reduces it).
void StoreThousandths(const std::string& path, const mediaio::Rational& rate);

// Allocates the private state into rec->internal; false when out of memory.
bool AviAllocateState(AviRecord* rec, const char* path);

}  // namespace vl
