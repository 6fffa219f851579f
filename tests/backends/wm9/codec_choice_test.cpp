// Choosing encoder formats: the rank of a subtype comes first, nearness to
// the wanted bit rate, sample rate and channels second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/wm9/codec_choice.h"

namespace {

using vl::wm9::AudioTarget;
using vl::wm9::Codec;
using vl::wm9::CodecFormat;
using vl::wm9::FindCodecFormat;
using vl::wm9::MediaKind;

CodecFormat Audio(uint16_t tag, int kbps, int rate, int channels) {
  CodecFormat f;
  f.kind = MediaKind::kAudio;
  f.description = std::to_string(kbps) + "k";
  f.formatTag = tag;
  f.bitRate = kbps * 1000;
  f.sampleRate = rate;
  f.channels = channels;
  return f;
}

CodecFormat Video(const char* subtype, int bits, bool videoInfo = true) {
  CodecFormat f;
  f.kind = MediaKind::kVideo;
  f.description = subtype;
  f.subtype = subtype;
  f.bitsPerPixel = bits;
  f.videoInfo = videoInfo;
  return f;
}

std::string Notes(const vl::backend::Diagnostics& d) {
  std::string text(size_t(d.copy(nullptr, 0)) + 1, '\0');
  text.resize(size_t(d.copy(text.data(), int(text.size()))));
  return text;
}

struct AudioCase {
  const char* name;
  std::vector<Codec> codecs;
  AudioTarget target;
  int rank, codec, format;
};

TEST(Wm9CodecChoice, AudioFormatByRankThenNearness) {
  const uint16_t v2 = vl::wm9::kTagWmaV2, v9 = vl::wm9::kTagWmaV9, v1 = vl::wm9::kTagWmaV1;
  const std::vector<AudioCase> cases = {
      {"exact match within one codec wins",
       {{"A", "wmav2", {Audio(v2, 32, 22050, 2), Audio(v2, 128, 44100, 2), Audio(v2, 192, 44100, 2)}}},
       {128000, 44100, 2}, 3, 0, 1},
      {"a lower subtype never replaces a higher best, however near its bit rate",
       {{"A", "wmav2", {Audio(v2, 64, 44100, 2)}}, {"B", "x", {Audio(v9, 128, 44100, 2)}}},
       {128000, 44100, 2}, 3, 0, 0},
      {"a higher subtype's first format replaces a lower best",
       {{"B", "x", {Audio(v1, 128, 44100, 2)}}, {"A", "wmav2", {Audio(v2, 32, 8000, 1)}}},
       {128000, 44100, 2}, 3, 1, 0},
      {"within one subtype a nearer bit rate replaces the best",
       {{"A", "wmav2", {Audio(v2, 32, 44100, 2), Audio(v2, 96, 44100, 2)}}},
       {128000, 44100, 2}, 3, 0, 1},
      {"a farther bit rate at the same rate and channels does not",
       {{"A", "wmav2", {Audio(v2, 96, 44100, 2), Audio(v2, 32, 44100, 2)}}},
       {128000, 44100, 2}, 3, 0, 0},
      {"a much nearer bit rate at a higher rate and channels is taken",
       {{"A", "wmav2", {Audio(v2, 32, 22050, 1), Audio(v2, 64, 48000, 2)}}},
       {64000, 22050, 1}, 3, 0, 1},
      {"a slightly farther bit rate with the right sample rate is taken",
       {{"A", "wmav2", {Audio(v2, 64, 48000, 2), Audio(v2, 62, 44100, 2)}}},
       {64000, 44100, 2}, 3, 0, 1},
      {"a much farther bit rate is not taken for the right sample rate",
       {{"A", "wmav2", {Audio(v2, 64, 48000, 2), Audio(v2, 32, 44100, 2)}}},
       {64000, 44100, 2}, 3, 0, 0},
      {"no codecs", {}, {64000, 44100, 2}, -1, -1, -1},
  };
  for (const AudioCase& c : cases) {
    vl::backend::Diagnostics d;
    const auto choice = FindCodecFormat(c.codecs, MediaKind::kAudio, c.target, d);
    EXPECT_EQ(choice.rank, c.rank) << c.name;
    EXPECT_EQ(choice.codec, c.codec) << c.name;
    EXPECT_EQ(choice.format, c.format) << c.name;
  }
}

struct VideoCase {
  const char* name;
  std::vector<Codec> codecs;
  int rank, codec, format;
};

TEST(Wm9CodecChoice, VideoFormatIsTheLastOfTheHighestSubtype) {
  const std::vector<VideoCase> cases = {
      {"higher subtype wins over a later lower one",
       {{"8", "wmv2", {Video("WMV2", 32)}}, {"7", "wmv1", {Video("WMV1", 32)}}}, 2, 0, 0},
      {"the last of equal rank wins",
       {{"8", "wmv2", {Video("WMV2", 24), Video("WMV2", 32)}}}, 2, 0, 1},
      {"under 24 bits is not eligible",
       {{"8", "wmv2", {Video("WMV2", 16)}}, {"7", "wmv1", {Video("WMV1", 24)}}}, 1, 1, 0},
      {"only video-info formats count",
       {{"9", "x", {Video("WMV3", 32, false), Video("other", 32)}}}, 0, 0, 1},
      {"audio formats in a video codec are not applicable",
       {{"9", "x", {Audio(0x161, 64, 44100, 2)}}}, -1, -1, -1},
  };
  for (const VideoCase& c : cases) {
    vl::backend::Diagnostics d;
    const auto choice = FindCodecFormat(c.codecs, MediaKind::kVideo, {}, d);
    EXPECT_EQ(choice.rank, c.rank) << c.name;
    EXPECT_EQ(choice.codec, c.codec) << c.name;
    EXPECT_EQ(choice.format, c.format) << c.name;
  }
}

TEST(Wm9CodecChoice, NotesEachStepAndTheResult) {
  vl::backend::Diagnostics d;
  const std::vector<Codec> codecs = {
      {"Audio 2", "wmav2", {Audio(vl::wm9::kTagWmaV2, 64, 44100, 2), Video("WMV2", 32)}}};
  FindCodecFormat(codecs, MediaKind::kAudio, {64000, 44100, 2}, d);
  const std::string notes = Notes(d);
  for (const char* line :
       {"Audio Codecs: 1\n", "Codec 000: 'Audio 2'  2 formats\n",
        "*** Codec Format 000: '64k'  Bitrate: 64000\n", "    Format is audio\n",
        "--0 BR: 64000  SR: 44100  C: 2\n", "    Subtype: WMA V2-8\n",
        "    Format is not applicable\n", "Best Match: 3  Codec: 0  Format: 0\n"}) {
    EXPECT_NE(notes.find(line), std::string::npos) << line << " in\n" << notes;
  }
}

TEST(Wm9CodecChoice, ThisBuildWritesWmv2AndWmav2) {
  const vl::wm9::Catalogue& c = vl::wm9::BuildCatalogue();
  vl::backend::Diagnostics d;
  const auto video = FindCodecFormat(c.video, MediaKind::kVideo, {}, d);
  ASSERT_GE(video.rank, 0);
  EXPECT_EQ(c.video[size_t(video.codec)].encoder, "wmv2");
  for (const AudioTarget& target :
       {AudioTarget{128000, 44100, 2}, AudioTarget{64000, 22050, 1}, AudioTarget{160000, 48000, 2}, AudioTarget{32000, 8000, 1}}) {
    const auto audio = FindCodecFormat(c.audio, MediaKind::kAudio, target, d);
    ASSERT_GE(audio.rank, 0);
    const Codec& codec = c.audio[size_t(audio.codec)];
    EXPECT_EQ(codec.encoder, "wmav2");
    const CodecFormat& f = codec.formats[size_t(audio.format)];
    EXPECT_EQ(f.sampleRate, target.sampleRate);
    EXPECT_EQ(f.channels, target.channels);
  }
}

TEST(Wm9CodecChoice, KeyFrameSpacingFollowsTheBitRate) {
  const struct {
    int64_t bitRate;
    int seconds;
  } cases[] = {{100000, 8}, {300000, 8}, {300001, 6}, {500000, 6}, {600000, 6},
               {600001, 4}, {1999999, 4}, {2000000, 3}, {8000000, 3}};
  for (const auto& c : cases) EXPECT_EQ(vl::wm9::KeyFrameSeconds(c.bitRate), c.seconds) << c.bitRate;
}

}  // namespace
