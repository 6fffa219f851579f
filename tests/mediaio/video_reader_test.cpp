#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

extern "C" {
#include <libavformat/version.h>
}

#include "tests/mediaio/fixtures.h"

namespace vltest::media {
namespace {

class VideoReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { avi_ = new std::string(MakeCodedAvi("coded.avi")); }
  static void TearDownTestSuite() { delete avi_; }

  static std::unique_ptr<Reader> OpenAvi() {
    Status st;
    auto r = Reader::Open(*avi_, Formats({"avi"}), &st);
    EXPECT_TRUE(r) << st.message;
    return r;
  }

  static int FrameAt(Reader& r, double t, PixelLayout layout = PixelLayout::kBGR24,
                     RowOrder order = RowOrder::kBottomUp) {
    VideoFrame f;
    Status st = r.frameAt(t, layout, order, &f);
    EXPECT_TRUE(st.ok()) << "t=" << t << ": " << st.message;
    if (!st.ok()) return -1;
    EXPECT_EQ(f.width, kWidth);
    EXPECT_EQ(f.height, kHeight);
    return FrameIndexOf(f, layout, order);
  }

  static std::string* avi_;
};
std::string* VideoReaderTest::avi_ = nullptr;

TEST_F(VideoReaderTest, DescribesTheStream) {
  auto r = OpenAvi();
  ASSERT_TRUE(r);
  const MediaInfo& info = r->info();
  EXPECT_EQ(info.formatName, "avi");
  EXPECT_TRUE(info.hasVideo);
  EXPECT_TRUE(info.hasAudio);
  EXPECT_EQ(info.video.width, kWidth);
  EXPECT_EQ(info.video.height, kHeight);
  EXPECT_DOUBLE_EQ(info.video.frameRate.value(), kFps);
  EXPECT_EQ(info.video.frameCount, kFrames);
  EXPECT_EQ(info.video.fourcc, "XVID");
  EXPECT_EQ(info.video.codecName, "mpeg4");
  EXPECT_NEAR(info.video.durationSeconds, 2.0, 1e-9);

  // A probe tells the same without opening decoders.
  MediaInfo probed;
  Status st = Probe(*avi_, Formats({"avi"}), &probed);
  ASSERT_TRUE(st.ok()) << st.message;
  EXPECT_TRUE(probed.hasVideo);
  EXPECT_TRUE(probed.hasAudio);
  EXPECT_EQ(probed.video.width, kWidth);
  EXPECT_EQ(probed.video.frameCount, kFrames);
  EXPECT_EQ(probed.audio.sampleRate, kRate);
  EXPECT_NEAR(probed.durationSeconds, info.durationSeconds, 1e-9);
  EXPECT_EQ(Probe(*avi_, Formats({"mov"}), &probed).code, Code::kUnsupported);

  EXPECT_NE(
      LibraryVersions().find("libavformat " + std::to_string(LIBAVFORMAT_VERSION_MAJOR) + "."),
      std::string::npos)
      << LibraryVersions();
}

// The frame showing at t is the last one starting at or before t.
TEST_F(VideoReaderTest, FrameAtTimeTable) {
  auto r = OpenAvi();
  ASSERT_TRUE(r);
  const struct {
    double t;
    int frame;
  } table[] = {
      {0.0, 0},  {0.039, 0}, {0.04, 1},   {0.0799, 1}, {0.5, 12}, {0.52, 13},
      {1.0, 25}, {1.96, 49}, {1.999, 49}, {5.0, 49},   // past the end the last frame stays
      {0.2, 5},  {0.0, 0},   {1.2, 30},   {1.24, 31},  // backwards, then small steps forward
      {-1.0, 0},                                       // before the first frame the first one shows
  };
  for (const auto& row : table) {
    EXPECT_EQ(FrameAt(*r, row.t), row.frame) << "t=" << row.t;
  }
}

TEST_F(VideoReaderTest, FrameNumberOverRateHitsThatFrame) {
  auto r = OpenAvi();
  ASSERT_TRUE(r);
  for (int n = 0; n < kFrames; ++n) EXPECT_EQ(FrameAt(*r, n / double(kFps)), n) << n;
}

TEST_F(VideoReaderTest, RandomAccessEqualsSequential) {
  auto r = OpenAvi();
  ASSERT_TRUE(r);
  std::map<int, std::vector<uint8_t>> sequential;
  for (int n = 0; n < kFrames; ++n) {
    VideoFrame f;
    ASSERT_TRUE(r->frameAt(n / double(kFps), PixelLayout::kBGR24, RowOrder::kBottomUp, &f).ok());
    sequential[n] = std::vector<uint8_t>(f.pixels, f.pixels + f.stride * f.height);
  }
  auto fresh = OpenAvi();
  ASSERT_TRUE(fresh);
  for (int n : {37, 3, 49, 48, 11, 10, 9, 0, 25, 24, 26, 44, 1, 30}) {
    VideoFrame f;
    ASSERT_TRUE(
        fresh->frameAt(n / double(kFps), PixelLayout::kBGR24, RowOrder::kBottomUp, &f).ok());
    EXPECT_EQ(std::vector<uint8_t>(f.pixels, f.pixels + f.stride * f.height), sequential[n]) << n;
  }
}

TEST_F(VideoReaderTest, DecoderThreadCountDoesNotChangeFrames) {
  for (int threads : {1, 3}) {
    OpenOptions options = Formats({"avi"});
    options.decoderThreads = threads;
    Status st;
    auto r = Reader::Open(*avi_, options, &st);
    ASSERT_TRUE(r) << st.message;
    auto reference = OpenAvi();
    for (int n : {0, 17, 3, 49}) {
      VideoFrame a, b;
      ASSERT_TRUE(r->frameAt(n / double(kFps), PixelLayout::kBGR24, RowOrder::kBottomUp, &a).ok());
      ASSERT_TRUE(
          reference->frameAt(n / double(kFps), PixelLayout::kBGR24, RowOrder::kBottomUp, &b).ok());
      EXPECT_EQ(0, memcmp(a.pixels, b.pixels, a.stride * a.height))
          << threads << " threads, frame " << n;
    }
  }
  OpenOptions bad = Formats({"avi"});
  bad.decoderThreads = 0;
  Status st;
  EXPECT_FALSE(Reader::Open(*avi_, bad, &st));
  EXPECT_EQ(st.code, Code::kInvalidArgument);
}

TEST_F(VideoReaderTest, LayoutsAndRowOrders) {
  auto r = OpenAvi();
  ASSERT_TRUE(r);
  for (PixelLayout layout : {PixelLayout::kBGR24, PixelLayout::kBGRA}) {
    for (RowOrder order : {RowOrder::kBottomUp, RowOrder::kTopDown}) {
      VideoFrame f;
      ASSERT_TRUE(r->frameAt(0.4, layout, order, &f).ok());
      const int bpp = layout == PixelLayout::kBGRA ? 4 : 3;
      EXPECT_EQ(f.stride, kWidth * bpp);
      EXPECT_EQ(FrameIndexOf(f, layout, order), 10);
      // The black band is at the top of the picture: the last rows of a
      // bottom-up buffer, the first rows of a top-down one.
      const uint8_t* firstRow = f.pixels;
      const uint8_t* lastRow = f.pixels + (f.height - 1) * f.stride;
      const uint8_t* band = order == RowOrder::kTopDown ? firstRow : lastRow;
      const uint8_t* grey = order == RowOrder::kTopDown ? lastRow : firstRow;
      EXPECT_LT(band[1], 8);
      EXPECT_NEAR(grey[1], GreyOf(10), 3);
      if (layout == PixelLayout::kBGRA) {
        EXPECT_EQ(band[3], 255);
      }
    }
  }
}

// Converting into the caller's rows gives the bytes frameAt hands out, for
// each layout and order, at any row distance; a size that is not the
// frame's is refused and nothing is written.
TEST_F(VideoReaderTest, FrameIntoWritesWhatFrameAtGives) {
  auto r = OpenAvi();
  ASSERT_TRUE(r);
  for (PixelLayout layout : {PixelLayout::kBGR24, PixelLayout::kBGRA})
    for (RowOrder order : {RowOrder::kBottomUp, RowOrder::kTopDown}) {
      const int bpp = layout == PixelLayout::kBGRA ? 4 : 3;
      const int stride = kWidth * bpp + 8;  // rows with a gap that must stay untouched
      std::vector<uint8_t> rows(size_t(stride) * kHeight, 0xA5);
      ASSERT_TRUE(r->frameInto(0.4, layout, order, rows.data(), stride, kWidth, kHeight).ok());
      VideoFrame f;
      ASSERT_TRUE(r->frameAt(0.4, layout, order, &f).ok());
      for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = rows.data() + size_t(y) * stride;
        ASSERT_TRUE(std::equal(row, row + kWidth * bpp, f.pixels + size_t(y) * f.stride))
            << "row " << y;
        ASSERT_TRUE(std::all_of(row + kWidth * bpp, row + stride, [](uint8_t b) { return b == 0xA5; }))
            << "row " << y;
      }
    }
  std::vector<uint8_t> small(size_t(kWidth) * kHeight * 4, 0xA5);
  EXPECT_EQ(r->frameInto(0.4, PixelLayout::kBGRA, RowOrder::kBottomUp, small.data(), kWidth * 2 * 4,
                         kWidth * 2, kHeight / 2)
                .code,
            Code::kUnsupported);
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0xA5; }));
}

// A stream in a transport stream and an H.264 stream with reordered frames:
// seeking must land on the same frames as decoding straight through.
TEST_F(VideoReaderTest, SeekingWorksInStreamsWithoutAnIndexAndWithReordering) {
  const struct {
    const char* name;
    std::vector<std::string> codecArgs;
    std::vector<std::string> formats;
  } cases[] = {
      {"coded.ts", {"-c:v", "mpeg2video", "-q:v", "2", "-g", "12"}, {"mpegts"}},
      {"coded.mp4", {"-c:v", "libx264", "-qp", "0", "-g", "12", "-bf", "2"}, {"mov", "mp4"}},
  };
  for (const auto& c : cases) {
    const std::string path = TestDir() + "/" + c.name;
    std::vector<std::string> args = {"-i", *avi_, "-an"};
    args.insert(args.end(), c.codecArgs.begin(), c.codecArgs.end());
    args.push_back(path);
    ASSERT_TRUE(RunFfmpeg(args)) << c.name;
    Status st;
    OpenOptions options = Formats(c.formats);
    options.forwardDecodeSeconds = 0.1;  // make most steps seek
    auto r = Reader::Open(path, options, &st);
    ASSERT_TRUE(r) << st.message;
    for (int n : {0, 1, 30, 29, 49, 5, 12, 11, 24, 40, 2}) {
      EXPECT_EQ(FrameAt(*r, (n + 0.5) / kFps), n) << c.name << " frame " << n;
    }
  }
}

// Frames that do not come at a steady rate: after nine at 40 ms steps, one
// comes 20 ms after the last and the next 10 ms after that. A reader that
// guessed the next frame's time from the steps before would show frame 9
// too long.
TEST_F(VideoReaderTest, UnevenFrameTimesShowEachFrameFromItsOwnTime) {
  const std::string path = TestDir() + "/uneven.mkv";
  // The coded frames copied with new times, in milliseconds.
  ASSERT_TRUE(RunFfmpeg({"-i", *avi_, "-an", "-c:v", "copy", "-bsf:v",
                         "setts=time_base=1/1000:ts=if(eq(N\\,10)\\,380\\,if(eq(N\\,11)\\,390\\,N*40))",
                         path}));
  Status st;
  auto r = Reader::Open(path, Formats({"matroska"}), &st);
  ASSERT_TRUE(r) << st.message;
  const struct {
    double t;
    int frame;
  } table[] = {
      {0.32, 8},  {0.36, 9},  {0.37, 9},  {0.38, 10}, {0.385, 10}, {0.39, 11},
      {0.4, 11},  {0.47, 11}, {0.48, 12}, {0.36, 9},  {0.38, 10},  {0.39, 11},  // and again after a seek
  };
  for (const auto& row : table) EXPECT_EQ(FrameAt(*r, row.t), row.frame) << "t=" << row.t;
}

// Colour matrix by picture height, and full range for JPEG-style YUV.
TEST_F(VideoReaderTest, ColourMatrixFollowsPictureHeightAndRange) {
  const struct {
    const char* name;
    const char* size;
    const char* colour;
    std::vector<std::string> encode;
    int b, g, r;
  } cases[] = {
      {"red601.avi",
       "64x48",
       "red",
       {"-vf", "scale=out_color_matrix=bt601:out_range=tv", "-pix_fmt", "yuv420p", "-c:v", "mpeg4",
        "-q:v", "2"},
       0,
       0,
       255},
      {"red709.avi",
       "1280x720",
       "red",
       {"-vf", "scale=out_color_matrix=bt709:out_range=tv", "-pix_fmt", "yuv420p", "-c:v", "mpeg4",
        "-q:v", "2"},
       0,
       0,
       255},
      {"grey-full.avi",
       "64x48",
       "0xC8C8C8",
       {"-vf", "scale=out_range=pc", "-pix_fmt", "yuvj420p", "-c:v", "mjpeg", "-q:v", "2"},
       200,
       200,
       200},
  };
  for (const auto& c : cases) {
    const std::string path = TestDir() + "/" + c.name;
    std::vector<std::string> args = {
        "-f", "lavfi", "-i", std::string("color=c=") + c.colour + ":s=" + c.size + ":d=0.2"};
    args.insert(args.end(), c.encode.begin(), c.encode.end());
    args.push_back(path);
    ASSERT_TRUE(RunFfmpeg(args)) << c.name;
    Status st;
    auto r = Reader::Open(path, Formats({"avi"}), &st);
    ASSERT_TRUE(r) << st.message;
    VideoFrame f;
    ASSERT_TRUE(r->frameAt(0, PixelLayout::kBGR24, RowOrder::kTopDown, &f).ok());
    const uint8_t* p = f.pixels + (f.height / 2) * f.stride + (f.width / 2) * 3;
    EXPECT_NEAR(p[0], c.b, 6) << c.name;
    EXPECT_NEAR(p[1], c.g, 6) << c.name;
    EXPECT_NEAR(p[2], c.r, 6) << c.name;
  }
}

TEST_F(VideoReaderTest, VideoAndAudioPositionsAreIndependent) {
  auto r = OpenAvi();
  ASSERT_TRUE(r);
  const int perFrame = kRate / kFps;
  for (int n : {0, 1, 2, 40, 41, 3}) {
    EXPECT_EQ(FrameAt(*r, n / double(kFps)), n);
    std::vector<uint8_t> bytes = ReadSamples(*r, int64_t{n} * perFrame, perFrame);
    std::vector<int16_t> want = CountingPcm(int64_t{n} * perFrame, perFrame);
    ASSERT_EQ(bytes.size(), want.size() * 2);
    EXPECT_EQ(0, memcmp(bytes.data(), want.data(), bytes.size())) << n;
  }
}

// A video codec this build cannot decode leaves the audio usable, and the
// reason names the file's four-character code.
TEST_F(VideoReaderTest, UndecodableVideoLeavesTheAudio) {
  std::string bytes = ReadFile(*avi_);
  for (size_t at = bytes.find("XVID"); at != std::string::npos; at = bytes.find("XVID", at)) {
    bytes.replace(at, 4, "ZQZQ");
  }
  const std::string path = TestDir() + "/unknown-codec.avi";
  WriteFile(path, bytes);
  Status st;
  auto r = Reader::Open(path, Formats({"avi"}), &st);
  ASSERT_TRUE(r) << st.message;
  EXPECT_FALSE(r->info().hasVideo);
  EXPECT_TRUE(r->info().hasAudio);
  EXPECT_EQ(r->info().video.fourcc, "ZQZQ");
  EXPECT_NE(r->info().videoProblem.find("'ZQZQ' is not supported"), std::string::npos)
      << r->info().videoProblem;
  std::vector<uint8_t> pcm = ReadSamples(*r, 100, 10);
  EXPECT_EQ(pcm.size(), 40u);

  MediaInfo probed;
  ASSERT_TRUE(Probe(path, Formats({"avi"}), &probed).ok());
  EXPECT_FALSE(probed.hasVideo);
  EXPECT_TRUE(probed.hasAudio);
  EXPECT_EQ(probed.videoProblem, r->info().videoProblem);

  OpenOptions videoOnly = Formats({"avi"});
  videoOnly.audio = false;
  Status st2 = Probe(path, videoOnly, &probed);
  EXPECT_EQ(st2.code, Code::kUnsupported);
  EXPECT_NE(st2.message.find("ZQZQ"), std::string::npos) << st2.message;
}

TEST_F(VideoReaderTest, AudioOnlyReaderAnswersEndForFrames) {
  Status st;
  OpenOptions options = Formats({"avi"});
  options.video = false;
  auto r = Reader::Open(*avi_, options, &st);
  ASSERT_TRUE(r) << st.message;
  EXPECT_FALSE(r->info().hasVideo);
  VideoFrame f;
  EXPECT_EQ(r->frameAt(0, PixelLayout::kBGR24, RowOrder::kBottomUp, &f).code, Code::kEnd);
  EXPECT_EQ(f.pixels, nullptr);
}

TEST_F(VideoReaderTest, StopFlagEndsWork) {
  std::atomic<bool> stop{true};
  OpenOptions options = Formats({"avi"});
  options.stopFlag = &stop;
  Status st;
  EXPECT_FALSE(Reader::Open(*avi_, options, &st));
  EXPECT_EQ(st.code, Code::kStopped) << st.message;

  auto r = OpenAvi();
  ASSERT_TRUE(r);
  EXPECT_EQ(FrameAt(*r, 0.2), 5);
  r->requestStop();
  VideoFrame f;
  EXPECT_EQ(r->frameAt(1.0, PixelLayout::kBGR24, RowOrder::kBottomUp, &f).code, Code::kStopped);
  uint8_t buffer[64];
  int64_t got = -1;
  EXPECT_EQ(r->readAudio(0, 16, buffer, &got).code, Code::kStopped);
  EXPECT_EQ(got, 0);
}

}  // namespace
}  // namespace vltest::media
