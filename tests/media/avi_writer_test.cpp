// The AVI writer through the media layer's output calls, read back with the
// AVI reader.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/avi_compression.h"
#include "tests/media/avi_fixtures.h"
#include "tests/media/media_fixtures.h"

namespace {

using avitest::IndexOf;
using avitest::OpenAvi;

// Chooses compression options for the scope, and restores the default.
struct CompressionScope {
  explicit CompressionScope(const char* encoder) {
    VlAviCompression o = vl::DefaultAviCompression();
    std::memset(o.encoder, 0, sizeof o.encoder);
    std::memset(o.fourcc, 0, sizeof o.fourcc);
    std::strncpy(o.encoder, encoder, sizeof o.encoder - 1);
    EXPECT_EQ(SetAviCompression(&o), 0);
  }
  ~CompressionScope() { SetAviCompression(nullptr); }
};

// An output handle as the render loop fills it: 16-bit stereo 44.1 kHz
// sound in chunks of `chunkRate` a second (0: no sound).
struct AviOutput {
  AviOutput(int width, int height, float fps, float chunkRate) {
    // The writer keeps these two buffers from create on, as the render
    // loop's: every frame and chunk is written into them.
    pixels.assign(size_t(width) * height * 4, 0);
    audio.assign(1472 * 4, 0);
    vf.audio = audio.data();
    vf.width = uint32_t(width);
    vf.height = uint32_t(height);
    vf.outFps = fps;
    vf.outAudioChunkRate = chunkRate;
    vf.frame = pixels.data();
    vf.audioFormat.formatTag = VL_PCM_FORMAT_TAG;
    vf.audioFormat.channels = 2;
    vf.audioFormat.bitsPerSample = 16;
    vf.audioFormat.samplesPerSec = 44100;
    vf.audioFormat.blockAlign = 4;
    vf.audioFormat.avgBytesPerSec = 176400;
  }
  int create(const std::string& p) {
    path = p;
    return vl::VideoFileCreate(vl::kOutputAvi, path.c_str(), &vf);
  }
  void show(const std::vector<uint8_t>& picture) { std::copy(picture.begin(), picture.end(), pixels.begin()); }
  std::vector<uint8_t> pixels, audio;
  std::string path;
  vl::VideoFile vf{};
};

// A picture with detail in every channel, different for every frame.
void PaintNoise(std::vector<uint8_t>* px, int frame) {
  uint32_t x = 2463534242u + uint32_t(frame) * 7919u;
  for (size_t i = 0; i < px->size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    (*px)[i] = (i % 4 == 3) ? 255 : uint8_t(x);
  }
}

TEST(AviWriter, LosslessRoundTripKeepsFramesRateAndSound) {
  CompressionScope ffv1("ffv1");
  AviOutput out(32, 16, 29.97f, 29.97f);
  ASSERT_EQ(out.create(vltest::TestDir() + "/ffv1.avi"), 0);
  EXPECT_EQ(out.vf.handler, vl::kHandlerAvi);
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> sound;
  std::vector<uint8_t>& chunk = out.audio;
  for (int n = 0; n < 30; ++n) {
    PaintNoise(&out.pixels, n);
    frames.push_back(out.pixels);
    ASSERT_EQ(vl::VideoFilePutFrame(&out.vf, n), 0);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t(i * 3 + n);
    sound.insert(sound.end(), chunk.begin(), chunk.end());
    out.vf.audioBytes = uint32_t(chunk.size());
    ASSERT_EQ(vl::VideoFilePutAudioChunk(&out.vf, n), 0);
  }
  EXPECT_EQ(vl::VideoFileClose(&out.vf), 0);

  // The video stream's header holds the rate as thousandths.
  const std::string bytes = vltest::ReadFile(out.path);
  const size_t vids = avitest::FindTag(bytes, "vids");
  ASSERT_NE(vids, std::string::npos);
  EXPECT_EQ(bytes.substr(vids + 4, 4), "FFV1");
  const uint32_t scale = avitest::ReadU32(bytes, vids + 20);
  const uint32_t rate = avitest::ReadU32(bytes, vids + 24);
  EXPECT_EQ(rate, 29970u);
  EXPECT_EQ(scale, 1000u);

  OpenAvi avi(out.path);
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(avi.rec.frameCount, 30u);
  EXPECT_FLOAT_EQ(avi.rec.fps, 29.97f);
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(vl::AviGetFrame(&avi.rec, float(n / 29.97)), 0);
    bool same = true;
    for (size_t p = 0; p < size_t(32 * 16) && same; ++p)
      same = std::memcmp(avi.rec.frame + p * 3, frames[n].data() + p * 4, 3) == 0;
    EXPECT_TRUE(same);
  }
  ASSERT_EQ(avi.rec.hasAudio, 1u);
  ASSERT_EQ(vl::AviGetAudio(&avi.rec, 0.0f, avi.rec.length), 0);
  // The sound runs a little past the last frame; the reader stops at the
  // length, which the video gives.
  ASSERT_GE(avi.rec.audioBytes, uint32_t(176400 * (30 / 29.97) - 8));
  const size_t common = std::min<size_t>(avi.rec.audioBytes, sound.size());
  EXPECT_EQ(std::memcmp(avi.rec.audio, sound.data(), common), 0);
}

TEST(AviWriter, DefaultPresetWritesTaggedMpeg4ThatReadsBack) {
  AviOutput out(64, 48, 25.0f, 0.0f);
  ASSERT_EQ(out.create(vltest::TestDir() + "/default.avi"), 0);
  for (int n = 0; n < 50; ++n) {
    out.show(avitest::IndexPicture(n));
    ASSERT_EQ(vl::VideoFilePutFrame(&out.vf, n), 0);
  }
  EXPECT_EQ(vl::VideoFileClose(&out.vf), 0);
  const std::string bytes = vltest::ReadFile(out.path);
  const size_t vids = avitest::FindTag(bytes, "vids");
  ASSERT_NE(vids, std::string::npos);
  EXPECT_EQ(bytes.substr(vids + 4, 4), "XVID");
  OpenAvi avi(out.path);
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(avi.rec.hasAudio, 0u);  // chunk rate 0: video only
  EXPECT_EQ(avi.rec.frameCount, 50u);
  for (int n : {0, 17, 49, 3}) {
    ASSERT_EQ(vl::AviGetFrame(&avi.rec, n / 25.0f), 0);
    EXPECT_EQ(IndexOf(avi.rec.frame), n);
  }
}

TEST(AviWriter, EveryOfferedEncoderWritesAFileThatReadsBack) {
  const std::string list = GetAviEncoderList();
  for (const char* name : {"mpeg4", "mjpeg", "ffv1", "rawvideo", "libx264"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(list.find(std::string(name) + "\t"), std::string::npos);
    CompressionScope scope(name);
    AviOutput out(64, 48, 25.0f, 0.0f);
    ASSERT_EQ(out.create(vltest::TestDir() + "/" + name + ".avi"), 0);
    for (int n = 0; n < 10; ++n) {
      out.show(avitest::IndexPicture(n));
      ASSERT_EQ(vl::VideoFilePutFrame(&out.vf, n), 0);
    }
    ASSERT_EQ(vl::VideoFileClose(&out.vf), 0);
    OpenAvi avi(out.path);
    ASSERT_EQ(avi.result, 0);
    EXPECT_EQ(avi.rec.frameCount, 10u);
    ASSERT_EQ(vl::AviGetFrame(&avi.rec, 7 / 25.0f), 0);
    EXPECT_EQ(IndexOf(avi.rec.frame), 7);
  }
}

TEST(AviWriter, OptionsOutsideTheOfferAreRefusedAndTheOldOnesStay) {
  VlAviCompression o = vl::DefaultAviCompression();
  std::strcpy(o.encoder, "mpeg2video");
  EXPECT_EQ(SetAviCompression(&o), -1);
  o = vl::DefaultAviCompression();
  o.quality = 10001;
  EXPECT_EQ(SetAviCompression(&o), -1);
  o = vl::DefaultAviCompression();
  o.fourcc[1] = '\n';
  EXPECT_EQ(SetAviCompression(&o), -1);
  EXPECT_EQ(SetAviCompression(nullptr), 0);
  VlAviCompression now{};
  ASSERT_EQ(GetAviCompression(&now), 0);
  EXPECT_STREQ(now.encoder, "mpeg4");
  EXPECT_EQ(std::string(now.fourcc, 4), "XVID");
  EXPECT_EQ(now.quality, 8000);
  EXPECT_EQ(now.keyFrameEvery, VL_AVI_KEY_EVERY_SECOND);
  EXPECT_EQ(now.bytesPerSecond, 786432u);
}

TEST(AviWriter, TheDefaultPresetBecomesEncoderSettings) {
  vl::mediaio::VideoEncoderSettings v;
  const char* why = "";
  ASSERT_TRUE(vl::ApplyAviCompression(vl::DefaultAviCompression(), 29.97f, &v, &why));
  EXPECT_EQ(v.codec, "mpeg4");
  EXPECT_EQ(v.codecTag, "XVID");
  EXPECT_EQ(v.keyFrameInterval, 30);  // round(29.97)
  EXPECT_EQ(v.bitRate, 786432 * 8);
  EXPECT_EQ(v.maxBFrames, 0);
}

TEST(AviWriter, AnOddSizeIsRefusedAtCreateWithAReason) {
  mediatest::MessageCapture boxes;
  AviOutput out(33, 17, 25.0f, 0.0f);
  const std::string path = vltest::TestDir() + "/odd.avi";
  EXPECT_EQ(out.create(path), -4);
  EXPECT_EQ(out.vf.open, 0);
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_NE(boxes.boxes.back().second.find("33x17"), std::string::npos) << boxes.boxes.back().second;
}

TEST(AviWriter, UnwritablePlacesFailCleanly) {
  mediatest::MessageCapture boxes;
  {
    AviOutput out(32, 16, 25.0f, 10.0f);
    EXPECT_EQ(out.create(vltest::TestDir() + "/no/such/dir/x.avi"), -2);
    EXPECT_EQ(out.vf.open, 0);
  }
  // A device that takes nothing: creating, writing or finishing must say so.
  AviOutput out(32, 16, 25.0f, 0.0f);
  const int created = out.create("/dev/full");
  bool failed = created != 0;
  for (int n = 0; n < 30 && !failed; ++n) failed = vl::VideoFilePutFrame(&out.vf, n) != 0;
  if (created == 0) failed = (vl::VideoFileClose(&out.vf) != 0) || failed;
  EXPECT_TRUE(failed);
  EXPECT_FALSE(boxes.boxes.empty());
}

// Writes FFV1 frames under a 64 KB limit on file sizes (in a child
// process); 0 when closing reported the failure and showed why.
int WriteUnderSizeLimit(const std::string& path) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{64 * 1024, 64 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
  mediatest::MessageCapture boxes;
  AviOutput out(128, 128, 25.0f, 0.0f);
  if (out.create(path) != 0) return 2;
  for (int n = 0; n < 20; ++n) {
    PaintNoise(&out.pixels, n);
    vl::VideoFilePutFrame(&out.vf, n);  // may fail already; close must fail too
  }
  const int closed = vl::VideoFileClose(&out.vf);
  return closed < 0 && !boxes.boxes.empty() ? 0 : 1;
}

// A file that cannot grow makes writing fail; closing must report it
// rather than leave a broken file unsaid.
TEST(AviWriter, AFailedFinishIsReportedByClose) {
  CompressionScope ffv1("ffv1");
  const std::string path = vltest::TestDir() + "/limited.avi";
  EXPECT_EXIT(std::_Exit(WriteUnderSizeLimit(path)), testing::ExitedWithCode(0), "");
}

// Writes frames (or, with sound, audio chunks only) under a 64 KB limit on
// file sizes until a write fails, then closes; in a child process. 0 when
// every box the user saw names the system's reason and no code is nameless;
// otherwise the step that fell short.
int ReasonsUnderSizeLimit(const std::string& path, bool sound) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{64 * 1024, 64 * 1024};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  mediatest::MessageCapture boxes;
  AviOutput out(128, 128, 25.0f, sound ? 10.0f : 0.0f);
  if (out.create(path) != 0) return 3;
  bool writeFailed = false;
  for (int n = 0; n < 4000 && !writeFailed; ++n) {
    if (sound) {
      out.vf.audioBytes = uint32_t(out.audio.size());
      writeFailed = vl::VideoFilePutAudioChunk(&out.vf, n) != 0;
    } else {
      PaintNoise(&out.pixels, n);
      writeFailed = vl::VideoFilePutFrame(&out.vf, n) != 0;
    }
  }
  const bool closeFailed = vl::VideoFileClose(&out.vf) != 0;
  const std::string reason = std::strerror(EFBIG);  // "File too large"
  for (const std::string& text : boxes.texts()) {
    std::fprintf(stderr, "box: %s\n", text.c_str());
    if (text.find(reason) == std::string::npos || text.find("()") != std::string::npos) return 4;
  }
  const std::string what = sound ? "Failed to write audio chunk" : "Failed to write video frame";
  if (!writeFailed || boxes.boxes.empty() || boxes.texts().front().rfind(what, 0) != 0) return 5;
  return closeFailed ? 0 : 6;
}

// A full disk (here: a file that may not grow) is told as the system says
// it, for a frame, a chunk of sound and the close alike.
TEST(AviWriter, AFailedWriteNamesTheSystemsReason) {
  CompressionScope ffv1("ffv1");
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "sound" : "pictures");
    const std::string path = vltest::TestDir() + (sound ? "/full-sound.avi" : "/full-pictures.avi");
    EXPECT_EXIT(std::_Exit(ReasonsUnderSizeLimit(path, sound)), testing::ExitedWithCode(0), "");
  }
}

TEST(AviWriter, BadAudioShapesAndChunksAreRefused) {
  mediatest::MessageCapture boxes;
  {
    AviOutput out(32, 16, 25.0f, 10.0f);
    out.vf.audioFormat.channels = 6;
    out.vf.audioFormat.blockAlign = 12;
    EXPECT_EQ(out.create(vltest::TestDir() + "/six.avi"), -8);
  }
  AviOutput out(32, 16, 25.0f, 10.0f);
  ASSERT_EQ(out.create(vltest::TestDir() + "/partial.avi"), 0);
  out.vf.audioBytes = 1000 * 4 + 2;  // half a sample at the end
  EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 0), -1);
  out.vf.audioBytes = 1000 * 4;
  EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 1), 0);
  EXPECT_EQ(vl::VideoFileClose(&out.vf), 0);
}

}  // namespace
