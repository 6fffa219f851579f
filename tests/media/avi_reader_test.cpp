#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "engine/platform/numbers.h"
#include "tests/media/avi_fixtures.h"
#include "tests/media/media_fixtures.h"

namespace {

using avitest::IndexOf;
using avitest::OpenAvi;

// One 10 s, 25 fps fixture with sound serves every test that only reads it.
const std::string& TenSecondAvi() {
  static const std::string path = avitest::MakeIndexedAvi("ten.avi", 10, 25, true);
  return path;
}

TEST(AviReader, OpensWithTheStreamsHeaderValues) {
  OpenAvi avi(TenSecondAvi());
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(avi.rec.writer, 0u);
  EXPECT_EQ(avi.rec.hasVideo, 1u);
  EXPECT_EQ(avi.rec.hasAudio, 1u);
  EXPECT_EQ(avi.rec.frameCount, 250u);
  EXPECT_FLOAT_EQ(avi.rec.fps, 25.0f);
  EXPECT_FLOAT_EQ(avi.rec.length, 10.0f);
  EXPECT_EQ(avi.rec.frameHeader.size, 40u);
  EXPECT_EQ(avi.rec.frameHeader.width, avitest::kW);
  EXPECT_EQ(avi.rec.frameHeader.height, avitest::kH);
  EXPECT_EQ(avi.rec.frameHeader.bitCount, 24);
  EXPECT_EQ(avi.rec.frameHeader.sizeImage, uint32_t(avitest::kW * avitest::kH * 3));
  EXPECT_EQ(avi.rec.audioFormat.formatTag, 1);
  EXPECT_EQ(avi.rec.audioFormat.channels, 2);
  EXPECT_EQ(avi.rec.audioFormat.bitsPerSample, 16);
  EXPECT_EQ(avi.rec.audioFormat.samplesPerSec, 44100u);
  EXPECT_EQ(avi.rec.audioFormat.blockAlign, 4);
}

TEST(AviReader, FrameAtTimeIsTheFrameWhoseIntervalHoldsIt) {
  OpenAvi avi(TenSecondAvi());
  ASSERT_EQ(avi.result, 0);
  struct Case {
    float t;
    int frame;  // -1: no frame (-99)
  };
  const Case cases[] = {
      {0.0f, 0},   {0.5f, 12},  {1.5f, 37},  // half-way through a frame: that frame
      {1.0f, 25},  {0.12f, 3},  {9.96f, 249},  // on a frame's start
      {9.99f, 249},  // the last frame shows up to the clip's end
      {std::nextafter(10.0f, 0.0f), 249},  // a float step below the end is not the end
      {10.0f, -1}, {-1.0f, -1},  {1e30f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const int code = vl::AviGetFrame(&avi.rec, c.t);
    if (c.frame < 0) {
      EXPECT_EQ(code, -99);
      continue;
    }
    ASSERT_EQ(code, 0);
    ASSERT_NE(avi.rec.frame, nullptr);
    EXPECT_EQ(IndexOf(avi.rec.frame), c.frame);
  }
}

// A 25 fps clip in a 50 fps render: every frame twice, none skipped, at the
// times the render computes (k / 50 in single precision).
TEST(AviReader, AClipAtHalfTheOutputRateShowsEachFrameTwice) {
  OpenAvi avi(TenSecondAvi());
  ASSERT_EQ(avi.result, 0);
  std::vector<int> shown, expected;
  for (int k = 0; k < 500; ++k) {
    ASSERT_EQ(vl::AviGetFrame(&avi.rec, float(k) / 50.0f), 0) << k;
    shown.push_back(IndexOf(avi.rec.frame));
    expected.push_back(k / 2);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(vl::AviGetFrame(&avi.rec, 500 / 50.0f), -99);
}

TEST(AviReader, RandomAccessGivesTheSamePicturesAsSequentialReading) {
  OpenAvi avi(TenSecondAvi());
  ASSERT_EQ(avi.result, 0);
  const size_t bytes = avi.rec.frameHeader.sizeImage;
  std::vector<std::vector<uint8_t>> sequential;
  for (int n = 0; n < 250; ++n) {
    ASSERT_EQ(vl::AviGetFrame(&avi.rec, float(n) / 25.0f), 0);
    ASSERT_EQ(IndexOf(avi.rec.frame), n);
    sequential.emplace_back(avi.rec.frame, avi.rec.frame + bytes);
  }
  std::vector<int> order(250);
  for (int n = 0; n < 250; ++n) order[n] = n;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  order.resize(60);
  for (int n : order) {
    SCOPED_TRACE(n);
    ASSERT_EQ(vl::AviGetFrame(&avi.rec, float(n) / 25.0f), 0);
    EXPECT_EQ(std::memcmp(avi.rec.frame, sequential[n].data(), bytes), 0);
  }
}

TEST(AviReader, HalfASecondOfCdAudioAsksForOneBlockMore) {
  OpenAvi avi(TenSecondAvi());
  ASSERT_EQ(avi.result, 0);
  // round(0.5 x 176400) = 88200, then a whole block of 4 above it.
  ASSERT_EQ(vl::AviGetAudio(&avi.rec, 1.0f, 0.5f), 0);
  EXPECT_EQ(avi.rec.audioBytes, 88204u);
  // Sample 44100 (1.0 s) comes first: left counts up, right is its negative.
  const int16_t* s = reinterpret_cast<const int16_t*>(avi.rec.audio);
  EXPECT_EQ(s[0], int16_t(44100 % 30000));
  EXPECT_EQ(s[1], int16_t(-(44100 % 30000)));
  EXPECT_EQ(s[2 * 1000], int16_t((44100 + 1000) % 30000));
}

TEST(AviReader, AudioEndsAtTheLength) {
  OpenAvi avi(TenSecondAvi());
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(vl::AviGetAudio(&avi.rec, 10.0f, 0.5f), -99);
  EXPECT_EQ(avi.rec.audioBytes, 0u);
  EXPECT_EQ(vl::AviGetAudio(&avi.rec, 11.0f, 0.5f), -99);
  EXPECT_EQ(vl::AviGetAudio(&avi.rec, 2.0f, 0.0f), -99);
  // 0.25 s before the end, 1 s asked: at most the last 0.25 s comes.
  ASSERT_EQ(vl::AviGetAudio(&avi.rec, 9.75f, 1.0f), 0);
  EXPECT_GT(avi.rec.audioBytes, 44100u - 8);
  EXPECT_LE(avi.rec.audioBytes, 44104u);
}

TEST(AviReader, AudioOnlyFileTakesItsLengthFromTheSound) {
  const std::string path = avitest::MakeToneAvi("tone.avi", {"-c:a", "pcm_s16le"});
  OpenAvi avi(path);
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(avi.rec.hasVideo, 0u);
  EXPECT_EQ(avi.rec.hasAudio, 1u);
  EXPECT_NEAR(avi.rec.length, 2.0f, 0.03f);  // the muxer rounds up to whole packets
  EXPECT_EQ(vl::AviGetFrame(&avi.rec, 0.0f), -99);
  ASSERT_EQ(vl::AviGetAudio(&avi.rec, 0.0f, 0.5f), 0);
  EXPECT_EQ(avi.rec.audioFormat.channels, 1);
  EXPECT_EQ(avi.rec.audioBytes, 44102u);  // round(0.5 x 88200) + 2
}

// Returns the largest distance of a 16-bit sample from silence.
int Loudest(const uint8_t* pcm, uint32_t bytes) {
  int peak = 0;
  const int16_t* s = reinterpret_cast<const int16_t*>(pcm);
  for (uint32_t i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

TEST(AviReader, SoundInOtherShapesArrivesAsOneOrTwoChannelsOf8Or16Bits) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int channels;
    int bits;
  };
  const Case cases[] = {
      {"u8.avi", {"-c:a", "pcm_u8"}, 1, 8},
      {"ac3.avi", {"-ac", "6", "-c:a", "ac3"}, 2, 16},
      {"s24.avi", {"-ac", "2", "-c:a", "pcm_s24le"}, 2, 16},
      {"f32.avi", {"-c:a", "pcm_f32le"}, 1, 16},
      {"mp3.avi", {"-c:a", "libmp3lame", "-b:a", "128k"}, 1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAvi avi(avitest::MakeToneAvi(c.name, c.args));
    ASSERT_EQ(avi.result, 0);
    ASSERT_EQ(avi.rec.hasAudio, 1u);
    EXPECT_EQ(avi.rec.audioFormat.channels, c.channels);
    EXPECT_EQ(avi.rec.audioFormat.bitsPerSample, c.bits);
    EXPECT_EQ(avi.rec.audioFormat.blockAlign, c.channels * c.bits / 8);
    ASSERT_EQ(vl::AviGetAudio(&avi.rec, 0.5f, 0.5f), 0);
    EXPECT_GT(avi.rec.audioBytes, 0u);
    if (c.bits == 16) {
      EXPECT_GT(Loudest(avi.rec.audio, avi.rec.audioBytes), 500);  // the tone, not silence
    } else {
      const auto [lo, hi] = std::minmax_element(avi.rec.audio, avi.rec.audio + avi.rec.audioBytes);
      EXPECT_LT(*lo, 120);  // unsigned 8-bit samples swing round 128
      EXPECT_GT(*hi, 136);
    }
  }
}

// An MP3 stream described the old way, one stream sample per byte, has
// thousands of chunks a second and is dropped.
TEST(AviReader, MpegAudioWithAByteRateHeaderIsDropped) {
  const std::string good = avitest::MakeToneAvi("mp3cbr.avi", {"-c:a", "libmp3lame", "-b:a", "128k"});
  std::string bytes = vltest::ReadFile(good);
  const size_t auds = avitest::FindTag(bytes, "auds");
  ASSERT_NE(auds, std::string::npos);
  avitest::WriteU32(&bytes, auds + 20, 1);                    // scale
  avitest::WriteU32(&bytes, auds + 24, 16000);                // rate: bytes per second
  avitest::WriteU32(&bytes, auds + 32, 2 * 16000);            // length in bytes
  const std::string path = vltest::TestDir() + "/mp3bytes.avi";
  vltest::WriteFile(path, bytes);
  {
    OpenAvi framed(good);  // the same stream counted in frames plays
    ASSERT_EQ(framed.result, 0);
    EXPECT_LT(framed.rec.chunkRate, 100.0f);
  }
  vl::AviRecord rec{};
  EXPECT_EQ(vl::AviOpen(&rec, path.c_str(), true), -100);  // nothing else in the file
  vl::AviClose(&rec);
  EXPECT_EQ(rec.internal, nullptr);
}

TEST(AviReader, BrokenFilesOpenOrFailCleanly) {
  const std::string whole = vltest::ReadFile(TenSecondAvi());
  ASSERT_GT(whole.size(), 4096u);
  const size_t cuts[] = {0, 11, 12, 64, 200, 1024, whole.size() / 2, whole.size() - 16};
  int n = 0;
  auto exercise = [&](const std::string& bytes) {
    const std::string path = vltest::TestDir() + "/broken" + std::to_string(n++) + ".avi";
    vltest::WriteFile(path, bytes);
    vl::AviRecord rec{};
    if (vl::AviOpen(&rec, path.c_str(), true) == 0) {
      for (float t : {0.0f, 5.0f, 9.5f, 2.0f}) {
        if (vl::AviGetFrame(&rec, t) == 0) {
          EXPECT_NE(rec.frame, nullptr);
        }
        if (vl::AviGetAudio(&rec, t, 0.5f) == 0) {
          EXPECT_LE(rec.audioBytes, 88204u);
        }
      }
    }
    vl::AviClose(&rec);
    EXPECT_EQ(rec.internal, nullptr);
  };
  for (size_t cut : cuts) exercise(whole.substr(0, cut));
  std::mt19937 random(3);
  for (size_t at : {size_t(4), size_t(40), size_t(120), size_t(300), whole.size() / 3,
                    whole.size() - 200}) {
    std::string bytes = whole;
    for (size_t i = at; i < std::min(bytes.size(), at + 48); ++i) bytes[i] = char(random());
    exercise(bytes);
  }
}

// Header fields that would divide by zero, overflow 32 bits or describe
// nothing: each file opens without the bad stream, or fails, cleanly.
TEST(AviReader, MalformedHeadersGiveErrorsNotCrashesOrNaN) {
  const std::string whole = vltest::ReadFile(TenSecondAvi());
  const size_t vids = avitest::FindTag(whole, "vids");
  const size_t auds = avitest::FindTag(whole, "auds");
  const size_t avih = avitest::FindTag(whole, "avih");
  ASSERT_NE(vids, std::string::npos);
  ASSERT_NE(auds, std::string::npos);
  const size_t wave = avitest::FindTag(whole, "strf", auds) + 8;
  struct Patch {
    const char* what;
    size_t at;
    uint32_t value;
    int bytes;
  };
  const Patch patches[] = {
      {"video scale 0", vids + 20, 0, 4},
      {"video rate 0", vids + 24, 0, 4},
      {"video length huge", vids + 32, 0xFFFFFFFFu, 4},
      {"audio scale 0", auds + 20, 0, 4},
      {"audio rate 0", auds + 24, 0, 4},
      {"audio length huge", auds + 32, 0xFFFFFFFFu, 4},
      {"no channels", wave + 2, 0, 2},
      {"no sample rate", wave + 4, 0, 4},
      {"no block align", wave + 12, 0, 2},
      {"frame period 0", avih + 8, 0, 4},
      {"frames huge", avih + 24, 0xFFFFFFFFu, 4},
      {"width huge", avih + 40, 0x7FFFFFFFu, 4},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.what);
    std::string bytes = whole;
    std::memcpy(bytes.data() + p.at, &p.value, size_t(p.bytes));
    const std::string path = vltest::TestDir() + "/patched.avi";
    vltest::WriteFile(path, bytes);
    vl::AviRecord rec{};
    if (vl::AviOpen(&rec, path.c_str(), true) == 0) {
      EXPECT_TRUE(std::isfinite(rec.length));
      EXPECT_TRUE(std::isfinite(rec.fps));
      EXPECT_TRUE(std::isfinite(rec.chunkRate));
      if (rec.hasVideo) {
        EXPECT_GT(rec.fps, 0.0f);
        if (vl::AviGetFrame(&rec, 1.0f) == 0) {
          EXPECT_NE(rec.frame, nullptr);
        }
      }
      if (rec.hasAudio) {
        EXPECT_GT(rec.audioFormat.blockAlign, 0);
        if (vl::AviGetAudio(&rec, 1.0f, 0.5f) == 0) {
          EXPECT_LE(rec.audioBytes, 88204u * 2);
        }
      }
    }
    vl::AviClose(&rec);
    EXPECT_EQ(rec.internal, nullptr);
  }
}

// Sample rates from the stream format that no sound has: the sound is left
// out as broken, the pictures stay.
TEST(AviReader, AnImpossibleSampleRateLeavesTheSoundOut) {
  const std::string whole = vltest::ReadFile(TenSecondAvi());
  const size_t auds = avitest::FindTag(whole, "auds");
  ASSERT_NE(auds, std::string::npos);
  const size_t rateAt = avitest::FindTag(whole, "strf", auds) + 8 + 4;  // nSamplesPerSec
  const struct {
    uint32_t rate;
    bool sound;
  } cases[] = {{0x40000000u, false}, {0x7FFFFFFFu, false}, {768001, false}, {22050, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    std::string bytes = whole;
    avitest::WriteU32(&bytes, rateAt, c.rate);
    const std::string path = vltest::TestDir() + "/rate.avi";
    vltest::WriteFile(path, bytes);
    OpenAvi avi(path);
    ASSERT_EQ(avi.result, 0);
    EXPECT_EQ(avi.rec.hasVideo, 1u);
    EXPECT_EQ(avi.rec.hasAudio, c.sound ? 1u : 0u);
    EXPECT_FLOAT_EQ(avi.rec.length, 10.0f);
  }
}

// A header field that claims more than the file holds cannot lengthen the
// clip (and with it a render): the index says what is there.
TEST(AviReader, HeaderFieldsCannotMakeAClipLongerThanItsIndexHolds) {
  mediatest::MediaLayer layer(mediatest::Modules{nullptr, nullptr, nullptr});
  const std::string oneSecond = vltest::ReadFile(avitest::MakeIndexedAvi("one.avi", 1, 25, true));
  const std::string tone = vltest::ReadFile(avitest::MakeToneAvi("tone2.avi", {"-c:a", "pcm_s16le"}));
  struct Case {
    const char* what;
    const std::string* file;
    const char* stream;  // "vids" or "auds"
    size_t field;        // from the stream type: 20 scale, 32 length
    uint32_t value;
    float length;    // seconds the clip lasts
    int frameCount;  // 0: no video
  };
  const Case cases[] = {
      {"video length 9,000,000 frames", &oneSecond, "vids", 32, 9000000u, 1.0f, 25},
      {"video length 2^32 - 1", &oneSecond, "vids", 32, 0xFFFFFFFFu, 1.0f, 25},
      {"video scale 100000: 1/4000 fps", &oneSecond, "vids", 20, 100000u, 1.0f, 0},
      {"audio length huge beside video", &oneSecond, "auds", 32, 0x7FFFFFFFu, 1.0f, 25},
      {"audio-only, length huge", &tone, "auds", 32, 0x7FFFFFFFu, 2.0f, 0},
      {"audio-only, scale x 10000", &tone, "auds", 20, 20000u, 2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = *c.file;
    const size_t at = avitest::FindTag(bytes, c.stream);
    ASSERT_NE(at, std::string::npos);
    avitest::WriteU32(&bytes, at + c.field, c.value);
    const std::string path = vltest::TestDir() + "/claims.avi";
    vltest::WriteFile(path, bytes);
    {
      OpenAvi avi(path);
      ASSERT_EQ(avi.result, 0);
      EXPECT_NEAR(avi.rec.length, c.length, 0.03f);
      EXPECT_EQ(avi.rec.hasVideo, c.frameCount > 0 ? 1u : 0u);
      if (c.frameCount > 0) {
        EXPECT_EQ(avi.rec.frameCount, uint32_t(c.frameCount));
      }
      EXPECT_EQ(avi.rec.hasAudio, 1u);
    }
    // As a render meets it: nothing past the real end, not the last frame
    // held for hours.
    vl::VideoFile vf{};
    ASSERT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), 0);
    EXPECT_NEAR(vf.length, c.length, 0.03f);
    EXPECT_EQ(vl::VideoFileGetFrame(&vf, c.length + 5.0f), -99);
    EXPECT_EQ(vl::VideoFileGetAudio(&vf, c.length + 5.0f, 0.5f), 0);
    vl::VideoFileClose(&vf);
  }
}

TEST(AviReader, AFileThatIsNotThereFailsWithMinusTwo) {
  vl::AviRecord rec{};
  EXPECT_EQ(vl::AviOpen(&rec, (vltest::TestDir() + "/missing.avi").c_str(), true), -2);
  EXPECT_EQ(rec.internal, nullptr);
  vl::AviClose(&rec);
}

TEST(AviReader, ErrorNamesOfTheKnownCodes) {
  EXPECT_STREQ(vl::AviErrorName(int(0x80044066u)), "AVI Bad Format");
  EXPECT_STREQ(vl::AviErrorName(int(0x8004406Fu)), "AVI File Open Error");
  EXPECT_STREQ(vl::AviErrorName(int(0x80040154u)), "AVI Handler Not Registered");
  EXPECT_STREQ(vl::AviErrorName(int(0x8004406Eu)), "AVI File Write Error");
  EXPECT_STREQ(vl::AviErrorName(-1), "");
}

// Kind 3 through the media layer and the information exports.
TEST(AviReader, MediaLayerServesAnAviAsKindThree) {
  mediatest::MediaLayer layer(mediatest::Modules{nullptr, nullptr, nullptr});
  const std::string& path = TenSecondAvi();
  EXPECT_EQ(GetMediaFileType(path.c_str()), 3);
  int w = 0, h = 0;
  EXPECT_EQ(GetMediaFileXY(path.c_str(), &w, &h), 0);
  EXPECT_EQ(w, avitest::kW);
  EXPECT_EQ(h, avitest::kH);
  EXPECT_EQ(GetMediaFileLength(path.c_str()), 1000);

  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), 0);
  EXPECT_EQ(vf.handler, vl::kHandlerAvi);
  ASSERT_EQ(vl::VideoFileGetFrame(&vf, 2.0f), 0);
  EXPECT_EQ(IndexOf(vf.frame), 50);
  EXPECT_EQ(vl::VideoFileGetAudio(&vf, 0.0f, 0.5f), 88204);
  EXPECT_EQ(vl::VideoFileClose(&vf), 0);
}

// The reader has no frame 250 for 9.99 s; through the media layer the last
// frame holds to the clip's end instead of leaving a black hole in a render.
TEST(AviReader, MediaLayerHoldsTheLastFrameToTheClipsEnd) {
  mediatest::MediaLayer layer(mediatest::Modules{nullptr, nullptr, nullptr});
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, TenSecondAvi().c_str(), true), 0);
  const struct {
    float t;
    int frame;  // -1: none
  } cases[] = {{9.96f, 249}, {9.99f, 249}, {10.0f, 249}, {10.05f, -1}, {-0.5f, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const int code = vl::VideoFileGetFrame(&vf, c.t);
    if (c.frame < 0) {
      EXPECT_EQ(code, -99);
      continue;
    }
    ASSERT_EQ(code, 0);
    EXPECT_EQ(IndexOf(vf.frame), c.frame);
  }
  EXPECT_EQ(vl::VideoFileClose(&vf), 0);
}

}  // namespace
