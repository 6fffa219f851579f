#include "engine/media/avi_compression.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#include "engine/media/media_context.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

// One choice offered to the user, and how it is set up.
struct AviEncoderChoice {
  const char* encoder;      // mediaio encoder name, as stored in the options
  const char* defaultTag;   // four-character code written when none is chosen
  const char* pixelFormat;  // what the frames are encoded as
  const char* description;
  bool usesQuantiser;       // quality maps to a fixed quantiser
};

// Offered when this FFmpeg build has the encoder (H.264 needs libx264).
constexpr AviEncoderChoice kChoices[] = {
    {"mpeg4", "XVID", "yuv420p", "MPEG-4 Part 2", true},
    {"mjpeg", "MJPG", "yuvj420p", "Motion JPEG", true},
    {"ffv1", "FFV1", "bgr0", "FFV1 (lossless)", false},
    {"rawvideo", "", "bgr24", "Uncompressed BGR24", false},
    {"libx264", "H264", "yuv420p", "H.264", false},
};

bool Offered(const AviEncoderChoice& c) {
  // A fact of the FFmpeg the process runs with, the same for every engine
  // context: asked once, never changed.
  static const bool* const available = [] {
    static bool flags[std::size(kChoices)];
    for (size_t i = 0; i < std::size(kChoices); ++i)
      flags[i] = mediaio::EncoderAvailable(kChoices[i].encoder);
    return flags;
  }();
  return available[&c - kChoices];
}

const AviEncoderChoice* FindChoice(const char* encoder) {
  for (const AviEncoderChoice& c : kChoices)
    if (std::strcmp(c.encoder, encoder) == 0) return Offered(c) ? &c : nullptr;
  return nullptr;
}

bool ValidFourcc(const char (&tag)[4]) {
  if (tag[0] == 0) return tag[1] == 0 && tag[2] == 0 && tag[3] == 0;
  for (char c : tag)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

VlAviCompression DefaultAviCompression() {
  VlAviCompression o{};
  std::memcpy(o.encoder, "mpeg4", 6);
  std::memcpy(o.fourcc, "XVID", 4);
  o.quality = 8000;
  o.keyFrameEvery = VL_AVI_KEY_EVERY_SECOND;
  o.bytesPerSecond = 786432;
  return o;
}

VlAviCompression CurrentAviCompression() {
  AviCompressionState& state = MediaCtx().aviCompression;
  std::lock_guard<std::mutex> hold(state.mutex);
  return state.options;
}

bool ApplyAviCompression(const VlAviCompression& o, float fps, mediaio::VideoEncoderSettings* v,
                         const char** why) {
  const AviEncoderChoice* choice = FindChoice(o.encoder);
  if (!choice) {
    *why = "the chosen AVI encoder is not offered";
    return false;
  }
  v->codec = choice->encoder;
  v->pixelFormat = choice->pixelFormat;
  v->codecTag = o.fourcc[0] ? std::string(o.fourcc, 4) : std::string(choice->defaultTag);
  v->maxBFrames = 0;  // AVI has no room for reordered frames
  if (o.keyFrameEvery == VL_AVI_KEY_EVERY_SECOND)
    v->keyFrameInterval = RoundHalfEven(fps);
  else
    v->keyFrameInterval = o.keyFrameEvery > 0 ? o.keyFrameEvery : 0;
  v->bitRate = int64_t(o.bytesPerSecond) * 8;
  v->quantizer = 0;
  v->options.clear();
  const bool quality = o.quality >= 0;
  if (choice->usesQuantiser && quality && v->bitRate == 0) {
    // 10000 is the best picture (quantiser 1), 0 the smallest file (31).
    v->quantizer = 31 - RoundHalfEven(o.quality * 30.0 / 10000.0);
  }
  if (std::strcmp(choice->encoder, "libx264") == 0 && quality && v->bitRate == 0)
    v->options.emplace_back("crf", std::to_string(51 - RoundHalfEven(o.quality * 51.0 / 10000.0)));
  if (!choice->usesQuantiser && std::strcmp(choice->encoder, "libx264") != 0) v->bitRate = 0;
  return true;
}

}  // namespace vl

using vl::FindChoice;

extern "C" VL_API int SetAviCompression(const VlAviCompression* options) {
  VlAviCompression next = options ? *options : vl::DefaultAviCompression();
  next.encoder[sizeof next.encoder - 1] = 0;
  if (!FindChoice(next.encoder) || !vl::ValidFourcc(next.fourcc)) return -1;
  if (next.quality < -1 || next.quality > 10000) return -1;
  if (next.keyFrameEvery < VL_AVI_KEY_EVERY_SECOND) return -1;
  vl::AviCompressionState& state = vl::MediaCtx().aviCompression;
  std::lock_guard<std::mutex> hold(state.mutex);
  state.options = next;
  return 0;
}

extern "C" VL_API int GetAviCompression(VlAviCompression* out) {
  if (!out) return -1;
  *out = vl::CurrentAviCompression();
  return 0;
}

extern "C" VL_API const char* GetAviEncoderList(void) {
  static const std::string list = [] {
    std::string text;
    for (const vl::AviEncoderChoice& c : vl::kChoices) {
      if (!vl::Offered(c)) continue;
      text += c.encoder;
      text += '\t';
      text += c.defaultTag;
      text += '\t';
      text += c.description;
      text += '\n';
    }
    return text;
  }();
  return list.c_str();
}
