#include "backends/wm9/codec_choice.h"

#include <cstdlib>

#include "mediaio/mediaio.h"

namespace vl::wm9 {
namespace {

// Bit rates within this much of each other count as equally near when a
// format offers a better sample rate or channel count.
constexpr int kBitRateSlack = 2000;

struct Rank {
  int rank;
  const char* line;
};

Rank VideoRank(const std::string& subtype) {
  if (subtype == "WMV3") return {3, "    Subtype: WMV3"};
  if (subtype == "WMV2") return {2, "    Subtype: WMV2"};
  if (subtype == "WMV1") return {1, "    Subtype: WMV1"};
  return {0, "    Subtype: other"};
}

Rank AudioRank(uint16_t tag) {
  switch (tag) {
    case kTagWmaV2: return {3, "    Subtype: WMA V2-8"};
    case kTagWmaV9: return {2, "    Subtype: WMA V9"};
    case kTagWmaLossless: return {1, "    Subtype: WMA LL"};
    default: return {0, "    Subtype: other"};
  }
}

// Which rule makes an audio format a candidate for the best one: 0 to 3,
// or -1 when none does.
int CandidateRule(const CodecFormat& f, int formatIndex, const AudioTarget& target,
                  const AudioTarget& best) {
  const int dBr = std::abs(f.bitRate - target.bitRate);
  const int dSr = std::abs(f.sampleRate - target.sampleRate);
  const int dCh = std::abs(f.channels - target.channels);
  const int dBest = std::abs(best.bitRate - target.bitRate);
  const int dBestSr = std::abs(best.sampleRate - target.sampleRate);
  const int dBestCh = std::abs(best.channels - target.channels);
  if (formatIndex == 0) return 0;
  if (dBest >= dBr && dBestSr >= dSr && dBestCh >= dCh) return 1;
  if (dBest >= dBr + kBitRateSlack && f.sampleRate >= target.sampleRate &&
      f.channels >= target.channels)
    return 2;
  if (dBest + kBitRateSlack >= dBr && (dSr < dBestSr || dCh < dBestCh)) return 3;
  return -1;
}

}  // namespace

CodecChoice FindCodecFormat(const std::vector<Codec>& codecs, MediaKind kind,
                            const AudioTarget& target, vl::backend::Diagnostics& diagnostics) {
  const bool video = kind == MediaKind::kVideo;
  diagnostics.note(video ? "Video Codecs: %d" : "Audio Codecs: %d", int(codecs.size()));
  CodecChoice choice;
  if (codecs.empty()) return choice;
  AudioTarget best = target;
  for (size_t c = 0; c < codecs.size(); ++c) {
    const Codec& codec = codecs[c];
    diagnostics.note("Codec %03d: '%s'  %d formats", int(c), codec.name.c_str(),
                     int(codec.formats.size()));
    for (size_t i = 0; i < codec.formats.size(); ++i) {
      const CodecFormat& f = codec.formats[i];
      diagnostics.note("*** Codec Format %03d: '%s'  Bitrate: %d", int(i), f.description.c_str(),
                       f.bitRate);
      if (f.kind != kind) {
        diagnostics.note("    Format is not applicable");
        continue;
      }
      diagnostics.note(video ? "    Format is video" : "    Format is audio");
      if (video && !f.videoInfo) {
        diagnostics.note("    Not WMFORMAT_VideoInfo");
        continue;
      }
      if (!video && !f.waveFormatEx) {
        diagnostics.note("    Not WMFORMAT_WaveFormatEx");
        continue;
      }
      diagnostics.note("    FixedSize: %d  TempComp: %d  SampSize: %d", f.fixedSize ? 1 : 0,
                       f.temporalCompression ? 1 : 0, f.sampleSize);
      if (video) {
        if (f.bitsPerPixel < 24) {
          diagnostics.note("    < 24 BPP");
          continue;
        }
        const Rank rank = VideoRank(f.subtype);
        diagnostics.note("%s", rank.line);
        if (rank.rank >= choice.rank) choice = {rank.rank, int(c), int(i)};
        continue;
      }
      const int rule = CandidateRule(f, int(i), target, best);
      if (rule >= 0) {
        diagnostics.note("--%d BR: %d  SR: %d  C: %d", rule, f.bitRate, f.sampleRate, f.channels);
      }
      const Rank rank = AudioRank(f.formatTag);
      diagnostics.note("%s", rank.line);
      if (rule >= 0 && rank.rank >= choice.rank) {
        choice = {rank.rank, int(c), int(i)};
        best = {f.bitRate, f.sampleRate, f.channels};
      }
    }
  }
  diagnostics.note("Best Match: %d  Codec: %d  Format: %d", choice.rank, choice.codec,
                   choice.format);
  return choice;
}

namespace {

CodecFormat VideoFormat(const char* description, const char* subtype, int bitRate) {
  CodecFormat f;
  f.kind = MediaKind::kVideo;
  f.description = description;
  f.bitRate = bitRate;
  f.subtype = subtype;
  f.bitsPerPixel = 32;
  f.temporalCompression = true;
  return f;
}

// The rates and bit rates the wma encoders take: below 32 kbit/s they
// refuse to start, above 48 kHz they refuse the rate.
void AddAudioFormats(Codec* codec, uint16_t tag) {
  struct RateRow {
    int sampleRate;
    std::vector<int> kbps;
  };
  static const RateRow kRows[] = {
      {8000, {32}},         {11025, {32}},
      {16000, {32, 48}},    {22050, {32, 48, 64}},
      {32000, {48, 64, 96}}, {44100, {48, 64, 96, 128, 160, 192}},
      {48000, {64, 96, 128, 160, 192}}};
  for (const RateRow& row : kRows) {
    for (int channels = 1; channels <= 2; ++channels) {
      for (int kbps : row.kbps) {
        CodecFormat f;
        f.kind = MediaKind::kAudio;
        f.description = std::to_string(kbps) + " kbps, " + std::to_string(row.sampleRate) +
                        " Hz, " + (channels == 1 ? "mono" : "stereo") + " CBR";
        f.bitRate = kbps * 1000;
        f.formatTag = tag;
        f.sampleRate = row.sampleRate;
        f.channels = channels;
        f.fixedSize = false;
        f.sampleSize = 0;
        codec->formats.push_back(f);
      }
    }
  }
}

}  // namespace

const Catalogue& BuildCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    if (mediaio::EncoderAvailable("wmv2")) {
      c.video.push_back({"Windows Media Video 8", "wmv2", {VideoFormat("WMV2 RGB32", "WMV2", 0)}});
    }
    if (mediaio::EncoderAvailable("wmv1")) {
      c.video.push_back({"Windows Media Video 7", "wmv1", {VideoFormat("WMV1 RGB32", "WMV1", 0)}});
    }
    if (mediaio::EncoderAvailable("wmav2")) {
      Codec codec{"Windows Media Audio 2", "wmav2", {}};
      AddAudioFormats(&codec, kTagWmaV2);
      c.audio.push_back(std::move(codec));
    }
    if (mediaio::EncoderAvailable("wmav1")) {
      Codec codec{"Windows Media Audio 1", "wmav1", {}};
      AddAudioFormats(&codec, kTagWmaV1);
      c.audio.push_back(std::move(codec));
    }
    return c;
  }();
  return catalogue;
}

int KeyFrameSeconds(int64_t bitRate) {
  if (bitRate <= 300000) return 8;
  if (bitRate <= 600000) return 6;
  if (bitRate <= 1999999) return 4;
  return 3;
}

}  // namespace vl::wm9
