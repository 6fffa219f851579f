// Choosing the encoder formats of an output file from a catalogue of what
// this build can write: the best video format by subtype, and the audio
// format nearest to the wanted bit rate, sample rate and channel count.
//
// The choice is a pure function of its catalogue, so that the rules can be
// checked against any table; BuildCatalogue() gives the table of the
// encoders this process really has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends/common/diagnostics.h"

namespace vl::wm9 {

enum class MediaKind { kVideo, kAudio };

// The audio format tags of the Windows Media audio family.
inline constexpr uint16_t kTagWmaV1 = 0x0160;
inline constexpr uint16_t kTagWmaV2 = 0x0161;  // what our wmav2 encoder writes
inline constexpr uint16_t kTagWmaV9 = 0x0162;
inline constexpr uint16_t kTagWmaLossless = 0x0163;

struct CodecFormat {
  MediaKind kind = MediaKind::kVideo;
  std::string description;
  int bitRate = 0;  // bits per second
  // Video: whether the format is described by a video-info block, its
  // subtype ("WMV1", "WMV2", ...) and bits per pixel.
  bool videoInfo = true;
  std::string subtype;
  int bitsPerPixel = 0;
  // Audio: whether it is described by a wave-format block, and that block.
  bool waveFormatEx = true;
  uint16_t formatTag = 0;
  int sampleRate = 0;
  int channels = 0;
  // As the format describes its samples.
  bool fixedSize = false;
  bool temporalCompression = false;
  int sampleSize = 0;
};

struct Codec {
  std::string name;
  std::string encoder;  // the FFmpeg encoder that writes it
  std::vector<CodecFormat> formats;
};

struct Catalogue {
  std::vector<Codec> video;
  std::vector<Codec> audio;
};

struct AudioTarget {
  int bitRate = 0;
  int sampleRate = 0;
  int channels = 0;
};

struct CodecChoice {
  int rank = -1;  // -1: nothing qualified (or no codecs at all)
  int codec = -1;
  int format = -1;
};

// Walks `codecs` (those of the wanted kind) and every format of each,
// noting each step. Video: the last format of the highest subtype rank
// that is described by a video-info block of 24 or more bits per pixel.
// Audio: ranked by format tag; a format nearer to `target` replaces the
// best one unless its rank is lower.
CodecChoice FindCodecFormat(const std::vector<Codec>& codecs, MediaKind kind,
                            const AudioTarget& target, vl::backend::Diagnostics& diagnostics);

// The formats this process can encode: wmv2 and wmv1 video, wmav2 and
// wmav1 audio at the rates, channel counts and bit rates those encoders
// take. Codecs whose encoder is missing from this build are left out.
const Catalogue& BuildCatalogue();

// The longest key-frame spacing, in seconds, for a video bit rate:
// a low rate spends its bits on fewer key frames.
int KeyFrameSeconds(int64_t bitRate);

}  // namespace vl::wm9
