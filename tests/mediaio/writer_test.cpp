#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "tests/mediaio/fixtures.h"

namespace vltest::media {
namespace {

std::vector<uint8_t> Noise(size_t bytes, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(bytes);
  for (uint8_t& b : v) b = static_cast<uint8_t>(gen());
  return v;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

WriterSettings LosslessSettings() {
  WriterSettings s;
  s.format = "avi";
  s.video.codec = "ffv1";
  s.video.pixelFormat = "bgra";
  s.video.width = kWidth;
  s.video.height = kHeight;
  s.video.frameRate = {30000, 1001};
  s.hasAudio = true;
  s.audio.codec = "pcm_s16le";
  s.audio.channels = 2;
  s.audio.bits = 16;
  s.audio.sampleRate = 44100;
  return s;
}

// Lossless video and PCM come back exactly as written.
TEST(WriterTest, LosslessRoundTripIsExact) {
  const struct {
    const char* codec;
    const char* pixelFormat;
    bool keepsAlpha;
  } cases[] = {{"ffv1", "bgra", true}, {"rawvideo", "bgr24", false}};
  for (const auto& c : cases) {
    const std::string path = TestDir() + "/lossless-" + c.codec + ".avi";
    WriterSettings s = LosslessSettings();
    s.video.codec = c.codec;
    s.video.pixelFormat = c.pixelFormat;
    Status st;
    auto w = Writer::Create(path, s, &st);
    ASSERT_TRUE(w) << st.message;
    const int frames = 12;
    const size_t frameBytes = size_t{kWidth} * kHeight * 4;
    const size_t chunkBytes = 1471 * 4;  // not a multiple of any frame size
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<uint8_t> pcm;
    for (int i = 0; i < frames; ++i) {
      pictures.push_back(Noise(frameBytes, 100 + i));
      ASSERT_TRUE(w->writeVideo(pictures.back().data(), kWidth * 4).ok());
      std::vector<uint8_t> chunk = Noise(chunkBytes, 500 + i);
      ASSERT_TRUE(w->writeAudio(chunk.data(), chunk.size()).ok());
      pcm.insert(pcm.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(w->videoFramesWritten(), frames);
    st = w->finish();
    ASSERT_TRUE(st.ok()) << st.message;
    EXPECT_TRUE(w->finish().ok());  // a second finish only repeats the result

    auto r = Reader::Open(path, Formats({"avi"}), &st);
    ASSERT_TRUE(r) << st.message;
    EXPECT_EQ(r->info().video.frameCount, frames);
    EXPECT_EQ(r->info().video.frameRate.num * 1001LL, r->info().video.frameRate.den * 30000LL);
    for (int i = 0; i < frames; ++i) {
      VideoFrame f;
      ASSERT_TRUE(r->frameAt(i * 1001.0 / 30000, PixelLayout::kBGRA, RowOrder::kBottomUp, &f).ok());
      ASSERT_EQ(f.stride * f.height, static_cast<int>(frameBytes));
      std::vector<uint8_t> want = pictures[i];
      if (!c.keepsAlpha) {
        for (size_t p = 3; p < want.size(); p += 4) want[p] = 255;
      }
      EXPECT_EQ(0, memcmp(f.pixels, want.data(), frameBytes)) << c.codec << " frame " << i;
    }
    std::vector<uint8_t> back = ReadSamples(*r, 0, static_cast<int64_t>(pcm.size() / 4) + 10);
    EXPECT_EQ(back, pcm) << c.codec;
  }
}

// Pictures are encoded on the writer's own thread: the caller may draw its
// next picture into the same buffer as soon as writeVideo returns, and each
// frame still holds what it was given.
TEST(WriterTest, PixelsMayBeReusedAtOnce) {
  const std::string path = TestDir() + "/reused.avi";
  Status st;
  auto w = Writer::Create(path, CodedAviSettings(false), &st);
  ASSERT_TRUE(w) << st.message;
  std::vector<uint8_t> canvas;
  for (int i = 0; i < kFrames; ++i) {
    canvas = CodedPicture(i);
    ASSERT_TRUE(w->writeVideo(canvas.data(), kWidth * 4).ok());
    std::fill(canvas.begin(), canvas.end(), uint8_t{255});  // the next drawing starts
  }
  st = w->finish();
  ASSERT_TRUE(st.ok()) << st.message;

  auto r = Reader::Open(path, Formats({"avi"}), &st);
  ASSERT_TRUE(r) << st.message;
  ASSERT_EQ(r->info().video.frameCount, kFrames);
  for (int i = 0; i < kFrames; ++i) {
    VideoFrame f;
    ASSERT_TRUE(r->frameAt((i + 0.5) / kFps, PixelLayout::kBGR24, RowOrder::kBottomUp, &f).ok());
    EXPECT_EQ(FrameIndexOf(f, PixelLayout::kBGR24, RowOrder::kBottomUp), i);
  }
}

// The frame rate the caller names is the one stored, not a rounded one.
TEST(WriterTest, FrameRateIsStoredExactly) {
  const std::string path = TestDir() + "/ntsc.avi";
  WriterSettings s = LosslessSettings();
  s.hasAudio = false;
  s.video.frameRate = {29970, 1000};
  Status st;
  auto w = Writer::Create(path, s, &st);
  ASSERT_TRUE(w) << st.message;
  std::vector<uint8_t> px = CodedPicture(1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w->writeVideo(px.data(), kWidth * 4).ok());
  ASSERT_TRUE(w->finish().ok());
  auto r = Reader::Open(path, Formats({"avi"}), &st);
  ASSERT_TRUE(r) << st.message;
  EXPECT_EQ(r->info().video.frameRate.num * 1000LL, r->info().video.frameRate.den * 29970LL);
  EXPECT_FALSE(r->info().hasAudio);
}

// Fixed-frame-size encoders get their audio through a FIFO; the tail is
// padded, and the length survives.
TEST(WriterTest, EncodedAudioKeepsItsLength) {
  const struct {
    const char* name;
    const char* format;
    const char* vcodec;
    const char* acodec;
    int channels, bits;
  } cases[] = {
      {"aac.mp4", "mp4", "libx264", "aac", 2, 16}, {"mp3.avi", "avi", "mjpeg", "libmp3lame", 1, 16},
      {"u8.avi", "avi", "mpeg4", "pcm_u8", 1, 8},  {"wm.asf", "asf", "wmv2", "wmav2", 2, 16},
      {"qt.mov", "mov", "libx264", "aac", 1, 16},
  };
  for (const auto& c : cases) {
    const std::string path = TestDir() + "/" + c.name;
    WriterSettings s = CodedAviSettings(true);
    s.format = c.format;
    s.video.codec = c.vcodec;
    s.video.codecTag.clear();
    s.video.quantizer = 2;
    s.audio.codec = c.acodec;
    s.audio.channels = c.channels;
    s.audio.bits = c.bits;
    s.audio.sampleRate = 44100;
    Status st;
    auto w = Writer::Create(path, s, &st);
    ASSERT_TRUE(w) << c.name << ": " << st.message;
    const int blockAlign = c.channels * c.bits / 8;
    std::vector<uint8_t> chunk(1764 * blockAlign, c.bits == 8 ? 0x90 : 0x10);  // 1/25 s
    for (int i = 0; i < kFrames; ++i) {
      std::vector<uint8_t> px = CodedPicture(i);
      ASSERT_TRUE(w->writeVideo(px.data(), kWidth * 4).ok()) << c.name;
      ASSERT_TRUE(w->writeAudio(chunk.data(), chunk.size()).ok()) << c.name;
    }
    st = w->finish();
    ASSERT_TRUE(st.ok()) << c.name << ": " << st.message;
    auto r = Reader::Open(path, Formats({c.format == std::string("mp4") ? "mov" : c.format}), &st);
    ASSERT_TRUE(r) << c.name << ": " << st.message;
    ASSERT_TRUE(r->info().hasAudio) << c.name;
    // An audio encoder's start-up delay must not cost the video a frame.
    if (r->info().video.frameCount > 0) {
      EXPECT_EQ(r->info().video.frameCount, kFrames) << c.name;
    }
    EXPECT_EQ(r->audioFormat().channels, c.channels) << c.name;
    EXPECT_EQ(r->audioFormat().bits, c.bits) << c.name;
    // 2 s of audio, plus at most a padded last frame and (in containers
    // that cannot say to skip them) the encoder's priming samples.
    std::vector<uint8_t> all = ReadSamples(*r, 0, 44100 * 3);
    EXPECT_GE(all.size() / blockAlign, 88200u - 64) << c.name;
    EXPECT_LE(all.size() / blockAlign, 88200u + 2 * 2048 + 64) << c.name;
    VideoFrame f;
    ASSERT_TRUE(r->frameAt(1.0, PixelLayout::kBGR24, RowOrder::kBottomUp, &f).ok());
    EXPECT_EQ(FrameIndexOf(f, PixelLayout::kBGR24, RowOrder::kBottomUp), 25) << c.name;
  }
}

// What an encoder or the writer cannot do is refused at create, before a
// file exists, with a message that says why.
TEST(WriterTest, UnsuitableSettingsAreRefusedAtCreate) {
  const struct {
    const char* what;
    void (*change)(WriterSettings&);
    Code code;
    const char* message;
  } cases[] = {
      {"odd width for 4:2:0", [](WriterSettings& s) { s.video.width = 63; }, Code::kUnsupported,
       "multiple of 2"},
      {"odd height for 4:2:0", [](WriterSettings& s) { s.video.height = 47; }, Code::kUnsupported,
       "multiple of 2"},
      {"too large", [](WriterSettings& s) { s.video.width = 8194; }, Code::kRefused,
       "out of range"},
      {"no frame rate",
       [](WriterSettings& s) {
         s.video.frameRate = {0, 1};
       },
       Code::kInvalidArgument, "frame rate"},
      {"unknown encoder", [](WriterSettings& s) { s.video.codec = "nosuchcodec"; },
       Code::kUnsupported, "nosuchcodec"},
      {"pixel format", [](WriterSettings& s) { s.video.pixelFormat = "rgb48le"; },
       Code::kUnsupported, "rgb48le"},
      {"encoder option",
       [](WriterSettings& s) {
         s.video.options = {{"nosuchoption", "1"}};
       },
       Code::kInvalidArgument, "nosuchoption"},
      {"tag length", [](WriterSettings& s) { s.video.codecTag = "XVIDX"; }, Code::kInvalidArgument,
       "four"},
      {"audio shape", [](WriterSettings& s) { s.audio.bits = 24; }, Code::kInvalidArgument,
       "8 or 16"},
      {"audio rate",
       [](WriterSettings& s) {
         s.audio.codec = "libmp3lame";
         s.audio.sampleRate = 12345;
       },
       Code::kUnsupported, "12345"},
      {"pattern muxer", [](WriterSettings& s) { s.format = "image2"; }, Code::kRefused, "image2"},
      {"tee muxer", [](WriterSettings& s) { s.format = "tee"; }, Code::kRefused, "tee"},
      {"nothing", [](WriterSettings& s) { s.hasVideo = s.hasAudio = false; },
       Code::kInvalidArgument, "nothing"},
      // Only the muxer knows that this tag does not fit the codec: the
      // half-made file is removed again.
      {"tag for another codec", [](WriterSettings& s) { s.video.codecTag = "MJPG"; },
       Code::kUnsupported, "start"},
  };
  for (const auto& c : cases) {
    const std::string path = TestDir() + "/refused.avi";
    WriterSettings s = CodedAviSettings(true);
    c.change(s);
    Status st;
    EXPECT_FALSE(Writer::Create(path, s, &st)) << c.what;
    EXPECT_EQ(st.code, c.code) << c.what << ": " << st.message;
    EXPECT_NE(st.message.find(c.message), std::string::npos) << c.what << ": " << st.message;
    EXPECT_FALSE(Exists(path)) << c.what;
  }
}

TEST(WriterTest, PathsThatCannotBeWrittenFailCleanly) {
  const std::string dir = MakeTempSubdir("outdir");
  const std::string fifo = TestDir() + "/out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    Code code;
  } cases[] = {
      {TestDir() + "/no/such/folder/out.avi", Code::kIoError},
      {"/dev/full", Code::kRefused},
      {dir, Code::kRefused},
      {fifo, Code::kRefused},  // would block for ever waiting for a reader
      {"", Code::kInvalidArgument},
  };
  for (const auto& c : cases) {
    Status st;
    EXPECT_FALSE(Writer::Create(c.path, CodedAviSettings(true), &st)) << c.path;
    EXPECT_EQ(st.code, c.code) << c.path << ": " << st.message;
    EXPECT_FALSE(st.message.empty());
  }
}

// A disk that fills up while writing: the writes or the trailer fail, and
// finish() reports it instead of leaving a silently broken file.
TEST(WriterTest, WriteFailureIsReportedByFinish) {
  const std::string path = TestDir() + "/full.avi";
  Status st;
  auto w = Writer::Create(path, LosslessSettings(), &st);
  ASSERT_TRUE(w) << st.message;

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = old;
  small.rlim_cur = 48 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  int failedWrites = 0;
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> px = Noise(size_t{kWidth} * kHeight * 4, 900 + i);
    std::vector<uint8_t> pcm = Noise(1764 * 4, 950 + i);
    if (!w->writeVideo(px.data(), kWidth * 4).ok()) ++failedWrites;
    if (!w->writeAudio(pcm.data(), pcm.size()).ok()) ++failedWrites;
  }
  Status finished = w->finish();

  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(finished.ok());
  EXPECT_EQ(finished.code, Code::kIoError) << finished.message;
  EXPECT_NE(finished.message.find(path), std::string::npos) << finished.message;
  EXPECT_GT(failedWrites, 0);  // later writes are told about the failure too
}

TEST(WriterTest, FramesMustComeInOrder) {
  const std::string path = TestDir() + "/order.avi";
  WriterSettings s = LosslessSettings();
  s.hasAudio = false;
  Status st;
  auto w = Writer::Create(path, s, &st);
  ASSERT_TRUE(w) << st.message;
  std::vector<uint8_t> px = CodedPicture(0);
  EXPECT_TRUE(w->writeVideo(px.data(), kWidth * 4, 3).ok());
  EXPECT_EQ(w->writeVideo(px.data(), kWidth * 4, 2).code, Code::kInvalidArgument);
  EXPECT_EQ(w->writeVideo(nullptr, kWidth * 4).code, Code::kInvalidArgument);
  EXPECT_EQ(w->writeVideo(px.data(), kWidth * 4 - 1).code, Code::kInvalidArgument);
  EXPECT_EQ(w->writeAudio(px.data(), 4).code, Code::kInvalidArgument);  // no audio stream
  EXPECT_TRUE(w->writeVideo(px.data(), kWidth * 4).ok());
  EXPECT_TRUE(w->finish().ok());
  EXPECT_EQ(w->writeVideo(px.data(), kWidth * 4).code, Code::kInvalidArgument);
}

}  // namespace
}  // namespace vltest::media
