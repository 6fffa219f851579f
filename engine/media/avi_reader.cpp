// Reading AVI files through mediaio: the frame at a time as packed 24-bit
// BGR rows, bottom-up, and audio by time as 8- or 16-bit PCM with one or two
// channels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/runlog.h"
#include "engine/media/avi_state.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/frame_index.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

// Requests beyond this many bytes of audio at once are refused rather than
// allocated (a malformed length can make a request look enormous).
constexpr int64_t kMaxAudioRequest = int64_t(1) << 30;

// Sample rates outside these mark a broken stream header.
constexpr int kMinSampleRate = 1;
constexpr int kMaxSampleRate = 768000;

// A video stream slower than this is taken for a broken header: its frame
// duration comes from the header alone, and no index can check it.
constexpr double kMinFrameRate = 0.1;

// Compressed audio is measured against its index by its average bit rate,
// which a variable-rate stream only roughly keeps to: its header may claim
// up to this many times the estimate before it is cut.
constexpr double kBitRateSlack = 1.5;

mediaio::OpenOptions AviOpenOptions() {
  mediaio::OpenOptions o;
  o.formats = {"avi"};
  // The shape the mixer takes: more than two channels become stereo; 24-bit,
  // 32-bit and float samples become 16-bit; 8-bit stays 8-bit.
  o.audioChannels = 0;
  o.audioBits = 0;
  return o;
}

// (L) failures are error boxes unless the caller asked for quiet.
int LoudLevel(bool quiet) { return quiet ? VL_LOG_TRACE : VL_LOG_ERROR; }

// Seconds of `ticks` ticks of scale / rate seconds; 0 for a zero rate.
double TicksToSeconds(uint32_t scale, int64_t ticks, uint32_t rate) {
  if (rate == 0) return 0;
  return double(scale) * double(ticks) / double(rate);
}

// A count for a %d in a message, saturated rather than wrapped.
int ForMessage(double value) {
  if (std::isnan(value)) return 0;
  return int(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

// The frames a video stream holds: the header's count, cut to the last
// frame the file's index lists (a header field alone can claim hours).
int64_t HeldFrames(int64_t claimed, const mediaio::IndexSummary& index) {
  if (index.entries <= 0 || index.lastTimestamp < 0) return claimed;
  return std::min(claimed, index.lastTimestamp + 1);
}

// Seconds of sound the audio stream's index holds, by the format's own
// byte rate; -1 when the file has no index or the rate is unknown.
double HeldAudioSeconds(const mediaio::AudioStreamInfo& a) {
  if (a.index.entries <= 0) return -1;
  if (a.isPcm && a.blockAlign > 0)
    return double(a.index.bytes) / (double(a.blockAlign) * double(a.sampleRate));
  if (a.bitRate > 0) return kBitRateSlack * double(a.index.bytes) * 8.0 / double(a.bitRate);
  return -1;
}

// The video stream's header values as the container states them; false when
// the header cannot describe a stream (no size, no rate).
bool ReadVideoHeader(AviRecord* rec, AviState* st, const mediaio::VideoStreamInfo& v) {
  const mediaio::Rational tick = v.timeBase;  // scale / rate
  if (tick.num <= 0 || tick.den <= 0 || v.width <= 0 || v.height <= 0) return false;
  st->videoScale = uint32_t(tick.num);
  st->videoRate = uint32_t(tick.den);
  int64_t frames = v.frameCount > 0 ? v.frameCount : v.duration;
  if (frames < 0 && v.durationSeconds > 0)
    frames = RoundHalfEven64(v.durationSeconds * st->videoRate / st->videoScale);
  frames = HeldFrames(frames, v.index);
  if (frames <= 0 || frames > int64_t(UINT32_MAX)) return false;
  if (double(st->videoRate) / double(st->videoScale) < kMinFrameRate) return false;
  LogMessage(VL_LOG_TRACE, "AVI Video Codec: '%s'", v.fourcc.c_str());
  rec->length = float(TicksToSeconds(st->videoScale, frames, st->videoRate));
  rec->frameHeader = PackedFrameHeader(uint32_t(v.width), uint32_t(v.height), 24);
  rec->frameCount = uint32_t(frames);
  rec->fps = float(double(st->videoRate) / double(st->videoScale));
  LogMessage(VL_LOG_TRACE, "X: %d, Y: %d, Rate: %d, Scale: %d, Length: %d, FPS: %f", v.width,
             v.height, int(st->videoRate), int(st->videoScale), int(frames), double(rec->fps));
  return true;
}

// Stream samples per chunk for a PCM stream; 0 when it cannot be worked out.
int64_t SamplesPerChunk(const mediaio::AudioStreamInfo& a, const AviState& st, float length) {
  const double chunkRate = st.chunkRate;
  const int bytesRead = a.blockAlign;  // one stream sample of a PCM stream
  if (bytesRead <= 0 || chunkRate <= 0) {
    LogMessage(VL_LOG_TRACE,
               "AVIStreamRead() [audio] failed with code %d in AviInitSamplesPerChunk() on "
               "sample %d\n%s",
               kAviErrBadFormat, 1, AviErrorName(kAviErrBadFormat));
    LogMessage(VL_LOG_FILE, "Unable to read AVI audio stream to calc samples per chunk. Audio will "
                            "be unavailable.");
    return 0;
  }
  const int64_t bytesPerSec = int64_t(a.blockAlign) * a.sampleRate;
  int64_t n = RoundHalfEven64(double(bytesPerSec) / bytesRead / chunkRate);
  LogMessage(VL_LOG_TRACE,
             "AVI AudioSamplesPerChunk: %d\nBytesRead: %d  BytesPerSec: %lld  Chunks: %d  Length: "
             "%f  AllocBytes: %d",
             ForMessage(double(n)), bytesRead, static_cast<long long>(bytesPerSec),
             ForMessage(double(st.audioChunks)), double(length), bytesRead);
  if (n == 0) {
    LogMessage(VL_LOG_FILE, "Unable to calculate AVI audio samples per chunk. Audio may be distorted.");
    n = 1;
  }
  return n;
}

// Sets up audio delivery; false drops the audio stream (the reason logged).
bool ReadAudioHeader(AviRecord* rec, AviState* st, const mediaio::MediaInfo& info) {
  const mediaio::AudioStreamInfo& a = info.audio;
  const char* path = st->path.c_str();
  const mediaio::Rational tick = a.timeBase;
  int64_t chunks = a.frameCount > 0 ? a.frameCount : a.duration;
  if (chunks <= 0 && a.durationSeconds > 0 && tick.num > 0)
    chunks = RoundHalfEven64(a.durationSeconds * tick.den / tick.num);
  if (tick.num <= 0 || tick.den <= 0 || chunks <= 0 || a.sampleRate < kMinSampleRate ||
      a.sampleRate > kMaxSampleRate || a.channels <= 0) {
    LogMessage(VL_LOG_FILE,
               "Unable to get audio stream info. Sound from this video will not be available.\n"
               "AVIStreamInfo() failed with code %d for '%s'",
               kAviErrBadFormat, path);
    return false;
  }
  double seconds = TicksToSeconds(uint32_t(tick.num), chunks, uint32_t(tick.den));
  const double held = HeldAudioSeconds(a);
  if (held >= 0 && seconds > held) {
    seconds = held;
    chunks = std::min(chunks, int64_t(std::ceil(held * tick.den / tick.num)));
  }
  if (!rec->hasVideo) rec->length = float(seconds);
  st->audioChunks = chunks;
  LogMessage(VL_LOG_TRACE,
             "Audio Format: 0x%X (%d)\nChans: %d, SampPerSec: %d, Bits: %d, BlockAlign: %d, "
             "AvgBytes: %d, cbSize: %d",
             a.formatTag, int(a.formatTag), a.channels, a.sampleRate, a.bitsPerSample, a.blockAlign,
             ForMessage(double(a.bitRate) / 8), 0);
  if (!(rec->length > 0)) {
    LogMessage(VL_LOG_FILE, "Unable to get audio stream info. Sound from this video will not be "
                            "available.\nAVIStreamInfo() failed with code %d for '%s'",
               kAviErrBadFormat, path);
    return false;
  }
  st->chunkRate = double(chunks) / rec->length;
  rec->chunkRate = float(st->chunkRate);
  LogMessage(VL_LOG_TRACE, "Audio Rate: %d  Scale: %d  Length: %d  ChunkRate: %f", tick.den,
             tick.num, ForMessage(double(chunks)), st->chunkRate);
  if (a.isPcm) {
    st->samplesPerChunk = SamplesPerChunk(a, *st, rec->length);
    if (st->samplesPerChunk == 0) return false;
  } else {
    st->samplesPerChunk = 1;
    if (st->chunkRate > 100) {
      LogMessage(VL_LOG_TRACE, "Bogus non-PCM audio chunk rate: %0.2f. VfW audio will be unavailable.",
                 st->chunkRate);
      return false;
    }
  }
  const mediaio::AudioFormat out = st->reader->audioFormat();
  VlWaveFormat& f = st->pcmFormat;
  f = VlPcmWaveFormat(uint16_t(out.channels), uint16_t(out.bits), uint32_t(out.sampleRate));
  if (f.blockAlign == 0 || f.samplesPerSec == 0) {
    LogMessage(VL_LOG_FILE, "AviAudioConvertStart() failed with code %d. Sound from this video will "
                            "not be available.'%s'",
               -2, path);
    return false;
  }
  rec->audioFormat = f;
  const uint32_t b = f.avgBytesPerSec;
  st->pcmBytesPerSec = b + f.blockAlign - (b % f.blockAlign);
  return true;
}

void OpenVideo(AviRecord* rec, AviState* st, const mediaio::MediaInfo& info, bool quiet) {
  const char* path = st->path.c_str();
  if (!info.hasVideo && info.videoProblem.empty()) {
    LogMessage(VL_LOG_FILE, "Could not get video stream for AVI file '%s'\n\nError code: %d", path,
               kAviErrBadFormat);
    return;
  }
  if (!info.hasVideo) {
    // A stream is there but nothing here decodes it: name its code.
    const char* codec = info.video.fourcc.c_str();
    LogMessage(LoudLevel(quiet),
               "Could not find '%s' video decompressor for AVI file: '%s'\n\nThe '%s' codec is "
               "not supported.",
               codec, path, codec);
    LogMessage(VL_LOG_FILE, "%s", info.videoProblem.c_str());
    return;
  }
  if (!ReadVideoHeader(rec, st, info.video)) {
    LogMessage(VL_LOG_FILE, "Could not get video stream info for AVI file '%s'\n\nError code: %d",
               path, kAviErrBadFormat);
    return;
  }
  rec->hasVideo = 1;
}

}  // namespace

int32_t AviResultFor(const mediaio::Status& status, int32_t ioCode) {
  switch (status.code) {
    case mediaio::Code::kOk:
      return 0;
    case mediaio::Code::kNoMemory:
      return kAviErrMemory;
    case mediaio::Code::kIoError:
    case mediaio::Code::kStopped:
      return ioCode;
    default:
      return kAviErrBadFormat;
  }
}

bool AviAllocateState(AviRecord* rec, const char* path) {
  rec->internal = new (std::nothrow) AviState;
  if (!rec->internal) return false;
  StateOf(rec)->path = path;
  return true;
}

int AviOpen(AviRecord* rec, const char* path, bool quiet) {
  *rec = AviRecord{};
  rec->writer = 0;
  if (!path) return -2;
  if (!AviAllocateState(rec, path)) {
    LogMessage(LoudLevel(quiet), "Unable to allocate %d bytes of memory", int(sizeof(AviState)));
    return -1;
  }
  AviState* st = StateOf(rec);
  mediaio::Status status;
  st->reader = mediaio::Reader::Open(path, AviOpenOptions(), &status);
  if (!st->reader) {
    const int32_t code = AviResultFor(status, kAviErrFileOpen);
    LogMessage(LoudLevel(quiet), "Could not open AVI file '%s'\n\nError code: %d  (%s)", path, code,
               AviErrorName(code));
    LogMessage(VL_LOG_FILE, "%s", status.message.c_str());
    AviClose(rec);
    return code == kAviErrMemory ? -1 : -2;
  }
  const mediaio::MediaInfo& info = st->reader->info();
  OpenVideo(rec, st, info, quiet);
  if (info.hasAudio) {
    rec->hasAudio = ReadAudioHeader(rec, st, info) ? 1 : 0;
  } else if (!info.audioProblem.empty()) {
    LogMessage(VL_LOG_FILE,
               "AviAudioConvertStart() failed with code %d. Sound from this video will not be "
               "available.'%s'",
               -2, path);
    LogMessage(VL_LOG_FILE, "%s", info.audioProblem.c_str());
  } else {
    LogMessage(VL_LOG_FILE,
               "Unable to open audio stream. Sound from this video will not be available.\n"
               "AVIFileGetStream() failed with code %d for '%s'",
               kAviErrBadFormat, path);
  }
  if (!rec->hasVideo && !rec->hasAudio) {
    LogMessage(LoudLevel(quiet), "No compatible video or audio streams found in AVI file: '%s'", path);
    AviClose(rec);
    return -100;
  }
  return 0;
}

// Reading ahead is mediaio's own business; nothing needs announcing.
int AviBeginStreaming(AviRecord*, float, float) { return 0; }

bool AviFrameAt(const AviRecord* rec, float seconds, int64_t* n, double* middle) {
  const AviState* st = static_cast<const AviState*>(rec->internal);
  if (!st || !st->reader || !rec->hasVideo) return false;
  *n = FrameIndexAt(seconds, st->videoRate, st->videoScale);
  if (*n < 0 || *n >= int64_t(rec->frameCount)) return false;
  *middle = (double(*n) + 0.5) * st->videoScale / st->videoRate;
  return true;
}

int AviGetFrame(AviRecord* rec, float seconds) {
  int64_t n = 0;
  double at = 0;
  if (!AviFrameAt(rec, seconds, &n, &at)) return kMediaNothingThere;
  AviState* st = StateOf(rec);
  st->rows.release();  // a picture handed over as rows is let go at the next fetch
  mediaio::VideoFrame frame;
  mediaio::Status status = st->reader->frameAt(at, mediaio::PixelLayout::kBGR24,
                                               mediaio::RowOrder::kBottomUp, &frame);
  if (!status.ok() || !frame.pixels || frame.stride != frame.width * 3) {
    LogMessage(VL_LOG_FILE, "AVIStreamGetFrame() could not decompress frame %d", int(n));
    if (!status.ok()) LogMessage(VL_LOG_FILE, "%s", status.message.c_str());
    return -1;
  }
  // Read only: the pixels stay the decoder's until the next fetch.
  rec->frame = const_cast<uint8_t*>(frame.pixels);
  return 0;
}

int AviFrameInto(AviRecord* rec, float seconds, uint8_t* bgra, int width, int height) {
  int64_t n = 0;
  double at = 0;
  if (!AviFrameAt(rec, seconds, &n, &at)) return kMediaNothingThere;
  // The caller fetches the frame the usual way on a failure, and that
  // fetch reports it.
  StateOf(rec)->rows.release();
  const mediaio::Status status =
      StateOf(rec)->reader->frameInto(at, mediaio::PixelLayout::kBGRA, mediaio::RowOrder::kBottomUp,
                                      bgra, width * 4, width, height);
  return status.ok() ? 0 : -1;
}

int AviFrameRows(AviRecord* rec, float seconds, PictureRows* rows) {
  int64_t n = 0;
  double at = 0;
  if (!AviFrameAt(rec, seconds, &n, &at)) return kMediaNothingThere;
  AviState* st = StateOf(rec);
  mediaio::Picture picture;
  if (!st->reader->pictureAt(at, &picture).ok() ||
      !st->rows.take(picture, mediaio::PixelLayout::kBGR24, mediaio::RowOrder::kBottomUp))
    return -1;
  rows->width = st->rows.width();
  rows->height = st->rows.height();
  rows->bytesPerPixel = 3;
  rows->owner = &st->rows;
  rows->make = [](const void* owner, int row, uint8_t* out) {
    static_cast<const mediaio::PackedRows*>(owner)->row(row, out);
  };
  return 0;
}

int AviGetAudio(AviRecord* rec, float start, float duration) {
  rec->audioBytes = 0;
  AviState* st = StateOf(rec);
  if (!st || !st->reader || !rec->hasAudio) return kMediaNothingThere;
  if (!(start < rec->length)) return kMediaNothingThere;  // also refuses NaN
  double span = duration;
  if (double(start) + span >= rec->length) span = double(rec->length) - start;
  const int64_t rate = st->pcmBytesPerSec;
  const int64_t align = st->pcmFormat.blockAlign;
  int64_t want = RoundHalfEven64(span * double(rate));
  if (want <= 0) return kMediaNothingThere;
  if (want <= kMaxAudioRequest) want += align - want % align;
  if (want > kMaxAudioRequest) {
    LogMessage(VL_LOG_FILE, "Unable to allocate %d bytes of memory in AviGetAudio()", int(want > INT32_MAX ? INT32_MAX : want));
    return -1;
  }
  if (st->audioBuffer.size() < size_t(want)) {
    try {
      st->audioBuffer.assign(size_t(want), 0);
    } catch (const std::bad_alloc&) {
      LogMessage(VL_LOG_FILE, "Unable to allocate %d bytes of memory in AviGetAudio()", int(want));
      return -1;
    }
  }
  // The start is placed by the true sample rate: the byte rate above is
  // rounded up to whole blocks, and positions measured with it would drift
  // by a sample or more every second.
  const int64_t first = RoundHalfEven64(double(start) * st->pcmFormat.samplesPerSec);
  int64_t delivered = 0;
  mediaio::Status status =
      st->reader->readAudio(first, want / align, st->audioBuffer.data(), &delivered);
  if (!status.ok() && status.code != mediaio::Code::kEnd) {
    if (status.code == mediaio::Code::kDecodeError) {
      LogMessage(VL_LOG_FILE, "AVI / ACM stream conversion failed! Error code: %d", kAviErrBadFormat);
      LogMessage(VL_LOG_FILE, "AviAudioConvert() failed with code %d in AviGetAudio() on chunk %d",
                 -2, ForMessage(double(start) * st->chunkRate));
      LogMessage(VL_LOG_FILE, "%s", status.message.c_str());
      return -4;
    }
    // A read failure ends the fetch with what was collected.
    const int32_t code = AviResultFor(status, kAviErrFileRead);
    LogMessage(VL_LOG_FILE, "AVIStreamRead() [audio] failed with code %d in AviGetAudio() on chunk %d\n%s",
               code, ForMessage(double(start) * st->chunkRate), AviErrorName(code));
    LogMessage(VL_LOG_FILE, "%s", status.message.c_str());
  }
  rec->audio = st->audioBuffer.data();
  rec->audioBytes = uint32_t(delivered * align);
  return 0;
}

}  // namespace vl
