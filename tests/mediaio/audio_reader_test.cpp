#include <gtest/gtest.h>

#include <cstring>

#include "tests/mediaio/fixtures.h"

namespace vltest::media {
namespace {

std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

class AudioReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { avi_ = new std::string(MakeCodedAvi("counting.avi")); }
  static void TearDownTestSuite() { delete avi_; }
  static std::unique_ptr<Reader> Open(const std::string& path, std::vector<std::string> formats) {
    Status st;
    auto r = Reader::Open(path, Formats(std::move(formats)), &st);
    EXPECT_TRUE(r) << st.message;
    return r;
  }
  static std::string* avi_;
};
std::string* AudioReaderTest::avi_ = nullptr;

TEST_F(AudioReaderTest, SixteenBitStereoIsDeliveredAsIs) {
  auto r = Open(*avi_, {"avi"});
  ASSERT_TRUE(r);
  const AudioFormat f = r->audioFormat();
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.bits, 16);
  EXPECT_EQ(f.sampleRate, kRate);
  EXPECT_EQ(f.blockAlign(), 4);
  EXPECT_TRUE(r->info().audio.isPcm);
  EXPECT_EQ(r->info().audio.blockAlign, 4);
}

// Sequential reads in odd-sized pieces and jumps in both directions all
// land on the exact sample.
TEST_F(AudioReaderTest, PositionsAreSampleExact) {
  auto r = Open(*avi_, {"avi"});
  ASSERT_TRUE(r);
  int64_t at = 0;
  while (at < kSamples) {
    const int64_t n = std::min<int64_t>(1237, kSamples - at);
    EXPECT_EQ(AsSamples(ReadSamples(*r, at, n)), CountingPcm(at, n)) << at;
    at += n;
  }
  const struct {
    int64_t first, count;
  } jumps[] = {{5000, 100}, {100, 7}, {15999, 1}, {3, 4000}, {12345, 321}, {12000, 10}, {0, 1}};
  for (const auto& j : jumps) {
    EXPECT_EQ(AsSamples(ReadSamples(*r, j.first, j.count)), CountingPcm(j.first, j.count))
        << j.first;
  }
}

TEST_F(AudioReaderTest, EndOfStreamDeliversWhatThereIs) {
  auto r = Open(*avi_, {"avi"});
  ASSERT_TRUE(r);
  EXPECT_EQ(AsSamples(ReadSamples(*r, kSamples - 10, 100)), CountingPcm(kSamples - 10, 10));
  EXPECT_TRUE(ReadSamples(*r, kSamples, 100).empty());
  EXPECT_TRUE(ReadSamples(*r, kSamples + 5000, 100).empty());
  // Still usable after the end.
  EXPECT_EQ(AsSamples(ReadSamples(*r, 40, 5)), CountingPcm(40, 5));
}

TEST_F(AudioReaderTest, SilenceBeforeTheStreamsFirstSample) {
  // Audio that starts 0.25 s after the video.
  const std::string raw = TestDir() + "/counting.raw";
  std::vector<int16_t> pcm = CountingPcm(1000, kRate);  // 1 s, first value 1000
  WriteFile(raw, std::string(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2));
  const std::string path = TestDir() + "/late-audio.mkv";
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "color=c=gray:s=64x48:d=1.5:r=25", "-itsoffset",
                         "0.25", "-f", "s16le", "-ar", std::to_string(kRate), "-ac", "2", "-i", raw,
                         "-c:v", "ffv1", "-c:a", "pcm_s16le", path}));
  auto r = Open(path, {"matroska"});
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->info().audio.startSeconds, 0.25, 1e-9);
  const int64_t first = kRate / 4;
  std::vector<int16_t> got = AsSamples(ReadSamples(*r, first - 10, 20));
  std::vector<int16_t> want(20, 0);  // 10 stereo samples of silence
  std::vector<int16_t> tail = CountingPcm(1000, 10);
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(got, want);
  // Entirely before the stream, and from the very start.
  EXPECT_EQ(AsSamples(ReadSamples(*r, 0, 100)), std::vector<int16_t>(200, 0));
  EXPECT_EQ(AsSamples(ReadSamples(*r, -50, 10)), std::vector<int16_t>(20, 0));
  EXPECT_EQ(AsSamples(ReadSamples(*r, first + 500, 3)), CountingPcm(1500, 3));
}

// Other sample shapes become what the mixer takes; the bytes equal what the
// ffmpeg command line makes of the same file.
TEST_F(AudioReaderTest, SampleShapesAreConverted) {
  const struct {
    const char* name;
    const char* source;  // lavfi audio source
    const char* codec;
    const char* container;
    std::vector<std::string> formats;
    int channels, bits;
    const char* rawFormat;  // what ffmpeg should make for comparison
  } cases[] = {
      {"u8.avi", "sine=f=440:r=8000:d=1", "pcm_u8", "avi", {"avi"}, 1, 8, "u8"},
      {"float.wav", "sine=f=440:r=8000:d=1", "pcm_f32le", "wav", {"wav"}, 1, 16, "s16le"},
      {"s24.wav", "sine=f=440:r=8000:d=1", "pcm_s24le", "wav", {"wav"}, 1, 16, "s16le"},
      {"s32.wav", "sine=f=440:r=8000:d=1", "pcm_s32le", "wav", {"wav"}, 1, 16, "s16le"},
  };
  for (const auto& c : cases) {
    const std::string path = TestDir() + "/" + c.name;
    ASSERT_TRUE(
        RunFfmpeg({"-f", "lavfi", "-i", c.source, "-c:a", c.codec, "-f", c.container, path}))
        << c.name;
    auto r = Open(path, c.formats);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->audioFormat().channels, c.channels) << c.name;
    EXPECT_EQ(r->audioFormat().bits, c.bits) << c.name;
    const std::string expectedPath = path + ".raw";
    ASSERT_TRUE(RunFfmpeg({"-i", path, "-f", c.rawFormat, "-"}, expectedPath));
    const std::string expected = ReadFile(expectedPath);
    ASSERT_FALSE(expected.empty());
    const int64_t samples = static_cast<int64_t>(expected.size()) / r->audioFormat().blockAlign();
    std::vector<uint8_t> got = ReadSamples(*r, 0, samples + 100);
    EXPECT_EQ(std::string(got.begin(), got.end()), expected) << c.name;
  }
}

TEST_F(AudioReaderTest, FiveOneIsMixedDownToStereo) {
  // Front left carries a tone, every other channel is silent.
  const std::string path = TestDir() + "/surround.avi";
  ASSERT_TRUE(
      RunFfmpeg({"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t)|0|0|0|0|0:c=5.1:s=48000:d=1",
                 "-c:a", "ac3", "-b:a", "384k", path}));
  auto r = Open(path, {"avi"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->info().audio.channels, 6);
  ASSERT_EQ(r->audioFormat().channels, 2);
  EXPECT_EQ(r->audioFormat().bits, 16);
  std::vector<int16_t> s = AsSamples(ReadSamples(*r, 4800, 24000));
  ASSERT_EQ(s.size(), 48000u);
  double left = 0, right = 0;
  for (size_t i = 0; i < s.size(); i += 2) {
    left += double(s[i]) * s[i];
    right += double(s[i + 1]) * s[i + 1];
  }
  EXPECT_GT(left / 24000, 1000.0 * 1000.0);  // a loud tone on the left
  EXPECT_LT(right / 24000, 50.0 * 50.0);     // next to nothing on the right
}

TEST_F(AudioReaderTest, CompressedAudioSeeksToTheSamePlaceAsReadingOn) {
  const std::string path = TestDir() + "/tone.avi";
  ASSERT_TRUE(RunFfmpeg(
      {"-f", "lavfi", "-i", "sine=f=300:r=44100:d=2", "-c:a", "libmp3lame", "-b:a", "128k", path}));
  auto r = Open(path, {"avi"});
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->info().audio.isPcm);
  std::vector<uint8_t> all = ReadSamples(*r, 0, 80000);
  ASSERT_EQ(all.size(), 80000u * 2);
  auto fresh = Open(path, {"avi"});
  ASSERT_TRUE(fresh);
  for (int64_t first : {int64_t{60000}, int64_t{1152 * 10 + 7}, int64_t{30000}}) {
    std::vector<uint8_t> part = ReadSamples(*fresh, first, 2000);
    EXPECT_EQ(part, std::vector<uint8_t>(all.begin() + first * 2, all.begin() + (first + 2000) * 2))
        << first;
  }
}

TEST_F(AudioReaderTest, ChosenShapeOverridesTheDefault) {
  Status st;
  OpenOptions options = Formats({"avi"});
  options.audioChannels = 1;
  options.audioBits = 8;
  auto r = Reader::Open(*avi_, options, &st);
  ASSERT_TRUE(r) << st.message;
  EXPECT_EQ(r->audioFormat().blockAlign(), 1);
  // Left k and right -k mix to silence: 0x80 in unsigned 8-bit.
  std::vector<uint8_t> s = ReadSamples(*r, 1000, 50);
  EXPECT_EQ(s, std::vector<uint8_t>(50, 0x80));

  options.audioChannels = 3;
  EXPECT_FALSE(Reader::Open(*avi_, options, &st));
  EXPECT_EQ(st.code, Code::kInvalidArgument);
}

}  // namespace
}  // namespace vltest::media
