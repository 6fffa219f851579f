// Writing AVI files through mediaio: one video stream compressed as the
// compression options say, and one uncompressed PCM audio stream.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>

#include "engine/core/runlog.h"
#include "engine/media/avi_compression.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/avi_state.h"

namespace vl {
namespace {

// The writer's frame rate as a tick of 1/1000 s: 29.97 is 29970/1000.
// The product is taken in single precision, the precision fps is held in.
bool OutputFrameRate(float fps, mediaio::Rational* rate) {
  const float thousandths = fps * 1000.0f;
  if (!(thousandths >= 1.0f) || thousandths > 2147483647.0f) return false;
  *rate = {int(thousandths), 1000};
  return true;
}

// The PCM shapes the audio stream can take.
bool UsablePcm(const VlWaveFormat& f) {
  return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.samplesPerSec > 0 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// A creation failure: message shown, everything made so far given back.
int FailCreate(AviRecord* rec, int result) {
  AviClose(rec);
  return result;
}

}  // namespace

// The muxer stores the video rate reduced (29.97 as 2997/100); the header
// is given the thousandths it was asked for (29970/1000), the same rate.
void StoreThousandths(const std::string& path, const mediaio::Rational& rate) {
  FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return;
  char head[8192];
  const size_t got = std::fread(head, 1, sizeof head, f);
  const std::string bytes(head, got);
  const size_t strh = bytes.find("strh");
  // strh: tag, size, type "vids", handler, flags, priority and language,
  // initial frames, then scale and rate.
  if (strh != std::string::npos && strh + 32 <= got && bytes.compare(strh + 8, 4, "vids") == 0) {
    const uint32_t fields[2] = {uint32_t(rate.den), uint32_t(rate.num)};
    if (std::fseek(f, long(strh + 28), SEEK_SET) != 0 || std::fwrite(fields, 4, 2, f) != 2)
      LogMessage(VL_LOG_FILE, "Could not store the frame rate in '%s'", path.c_str());
  }
  std::fclose(f);
}

int AviOutputCode(AviOutputProblem problem) {
  switch (problem) {
    case AviOutputProblem::kNone: return 0;
    case AviOutputProblem::kShapeOrRate: return -3;
    case AviOutputProblem::kCompression: return -4;
    case AviOutputProblem::kSoundFormat: return -8;
  }
  return -8;
}

AviOutputProblem AviOutputSettings(const VlBitmapInfoHeader& h, float fps, float chunkRate,
                                   const VlWaveFormat& audio, mediaio::WriterSettings* settings,
                                   const char** why) {
  settings->format = "avi";
  mediaio::VideoEncoderSettings& v = settings->video;
  v.width = h.width;
  v.height = h.height < 0 ? -h.height : h.height;
  v.inputLayout = mediaio::PixelLayout::kBGRA;
  v.inputOrder = h.height < 0 ? mediaio::RowOrder::kTopDown : mediaio::RowOrder::kBottomUp;
  if (h.bitCount != 32 || h.width <= 0 || h.height == 0 || !OutputFrameRate(fps, &v.frameRate))
    return AviOutputProblem::kShapeOrRate;
  if (!ApplyAviCompression(CurrentAviCompression(), fps, &v, why))
    return AviOutputProblem::kCompression;
  if (chunkRate > 0) {
    if (!UsablePcm(audio)) return AviOutputProblem::kSoundFormat;
    settings->hasAudio = true;
    settings->audio.codec = audio.bitsPerSample == 8 ? "pcm_u8" : "pcm_s16le";
    settings->audio.channels = audio.channels;
    settings->audio.bits = audio.bitsPerSample;
    settings->audio.sampleRate = int(audio.samplesPerSec);
  }
  return AviOutputProblem::kNone;
}

int AviCheckOutput(int width, int height, float fps, float chunkRate, const VlWaveFormat& audio,
                   std::string* why) {
  mediaio::WriterSettings settings;
  const char* reason = "";
  const VlBitmapInfoHeader h = PackedFrameHeader(uint32_t(std::max(width, 0)),
                                                 uint32_t(std::max(height, 0)), 32);
  const AviOutputProblem problem = AviOutputSettings(h, fps, chunkRate, audio, &settings, &reason);
  switch (problem) {
    case AviOutputProblem::kNone: break;
    case AviOutputProblem::kShapeOrRate:
      *why = "the frame size or frame rate cannot be stored";
      break;
    case AviOutputProblem::kCompression: *why = reason; break;
    case AviOutputProblem::kSoundFormat: *why = "the sound format cannot be written"; break;
  }
  if (problem != AviOutputProblem::kNone) return AviOutputCode(problem);
  const mediaio::Status status = mediaio::Writer::CheckSettings(settings);
  if (status.ok()) return 0;
  *why = status.message;
  return -4;
}

// The compression options record takes the place of asking the user, so
// nothing is cancelled here; kMediaCancelled stays in the contract for a front end that
// asks before it renders.
int AviCreate(AviRecord* rec, const char* path) {
  rec->writer = 1;
  rec->internal = nullptr;
  if (!path) return -2;
  if (!AviAllocateState(rec, path)) {
    LogMessage(VL_LOG_ERROR, "Unable to allocate %d bytes of memory", int(sizeof(AviState)));
    return -1;
  }
  AviState* st = StateOf(rec);
  const VlBitmapInfoHeader& h = rec->frameHeader;
  mediaio::WriterSettings settings;
  const char* why = "";
  switch (AviOutputSettings(h, rec->fps, rec->chunkRate, rec->audioFormat, &settings, &why)) {
    case AviOutputProblem::kNone: break;
    case AviOutputProblem::kShapeOrRate:
      LogMessage(VL_LOG_ERROR, "Could not create video stream for output AVI file. Error code: %d",
                 kAviErrBadFormat);
      return FailCreate(rec, AviOutputCode(AviOutputProblem::kShapeOrRate));
    case AviOutputProblem::kCompression:
      LogMessage(VL_LOG_ERROR,
                 "Could not make a compressed video stream for output AVI file. Error code: %d\n\n%s",
                 kAviErrBadFormat, why);
      return FailCreate(rec, AviOutputCode(AviOutputProblem::kCompression));
    case AviOutputProblem::kSoundFormat:
      LogMessage(VL_LOG_ERROR, "Audio conversion failed to start for output AVI file. Error code: %d",
                 -2);
      return FailCreate(rec, AviOutputCode(AviOutputProblem::kSoundFormat));
  }
  st->width = settings.video.width;
  st->height = settings.video.height;
  st->frameRate = settings.video.frameRate;
  st->writePosition = 0;
  st->outBlockAlign = settings.hasAudio ? rec->audioFormat.blockAlign : 0;

  mediaio::Status status;
  st->writer = mediaio::Writer::Create(path, settings, &status);
  if (!st->writer) {
    const int32_t code = AviResultFor(status, kAviErrFileOpen);
    if (status.code == mediaio::Code::kIoError || status.code == mediaio::Code::kRefused) {
      LogMessage(VL_LOG_ERROR, "Could not create output AVI file '%s'\n\nError code: %d\n\n%s", path,
                 code, status.message.c_str());
      return FailCreate(rec, -2);
    }
    if (status.code == mediaio::Code::kNoMemory) {
      LogMessage(VL_LOG_ERROR, "Unable to allocate %d bytes of memory", 0);
      return FailCreate(rec, -1);
    }
    // Sizes or settings the encoder cannot take are refused here, named.
    LogMessage(VL_LOG_ERROR,
               "Could not make a compressed video stream for output AVI file. Error code: %d\n\n%s",
               code, status.message.c_str());
    return FailCreate(rec, -4);
  }
  return 0;
}

// A picture's write: 0, or the failure kept for the caller's message.
int FrameWriteResult(AviState* st, const mediaio::Status& status) {
  if (status.ok()) return 0;
  LogMessage(VL_LOG_FILE, "%s", status.message.c_str());
  st->failure = status.message;  // the caller's message names it
  return AviResultFor(status, kAviErrFileWrite);
}

int AviPutFrame(AviRecord* rec, int n, uint32_t bytes) {
  AviState* st = StateOf(rec);
  if (!st || !st->writer || !rec->frame || n < 0) return kAviErrBadFormat;
  if (uint64_t(bytes) != uint64_t(st->width) * uint64_t(st->height) * 4) return kAviErrBadFormat;
  return FrameWriteResult(st, st->writer->writeVideo(rec->frame, st->width * 4, n));
}

int AviPassFrame(AviRecord* out, AviRecord* in, float seconds, int n) {
  AviState* writer = StateOf(out);
  AviState* reader = StateOf(in);
  int64_t index = 0;
  double at = 0;
  if (!writer || !writer->writer || !reader || n < 0 || !AviFrameAt(in, seconds, &index, &at))
    return kMediaNothingThere;
  // A picture that cannot be had here is left to the ordinary fetch, which
  // reports why.
  mediaio::Picture picture;
  if (!reader->reader->pictureAt(at, &picture).ok() || !writer->writer->takesPicture(picture))
    return kMediaNothingThere;
  return FrameWriteResult(writer, writer->writer->writePicture(picture, n));
}

int AviPutAudio(AviRecord* rec, int chunk) {
  AviState* st = StateOf(rec);
  if (!st || !st->writer || st->outBlockAlign == 0 || !rec->audio ||
      rec->audioBytes % st->outBlockAlign != 0) {
    LogMessage(VL_LOG_FILE, "AVI / ACM stream conversion failed! Error code: %d", kAviErrBadFormat);
    LogMessage(VL_LOG_ERROR,
               "Audio conversion failed when writing audio chunk # %d to output AVI file. Error "
               "code: %d",
               chunk, -2);
    return -1;
  }
  mediaio::Status status = st->writer->writeAudio(rec->audio, rec->audioBytes);
  if (!status.ok()) {
    const int32_t code = AviResultFor(status, kAviErrFileWrite);
    LogMessage(VL_LOG_ERROR,
               "Failed to write audio chunk # %d to output AVI file.\nError code %d  (%s)\n\n%s",
               chunk, code, AviErrorName(code), status.message.c_str());
    return -2;
  }
  st->writePosition += rec->audioBytes / st->outBlockAlign;
  return 0;
}

}  // namespace vl
