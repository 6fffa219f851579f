// Colour through the reader and the writer: decoded pictures are read with
// the matrix and levels their tags name (the height rule only for untagged
// ones), and what the writer writes carries tags that say what it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mediaio/colour.h"
#include "mediaio/demuxer.h"
#include "tests/mediaio/fixtures.h"

namespace vltest::media {
namespace {

// ---------------------------------------------------------------------------
// The decision itself.

const char* MatrixName(ColourMatrix m) {
  switch (m) {
    case ColourMatrix::kBt601: return "BT.601";
    case ColourMatrix::kBt709: return "BT.709";
    case ColourMatrix::kBt2020: return "BT.2020";
    case ColourMatrix::kSmpte240m: return "SMPTE 240M";
  }
  return "?";
}

TEST(ColourOfPictureTest, TagsFirstThenTheStreamThenHeightAndFormat) {
  using M = ColourMatrix;
  const ColourTags none{};
  const struct {
    const char* what;
    ColourTags picture, stream;
    AVPixelFormat format;
    int height;
    M matrix;
    bool full;
  } cases[] = {
      {"untagged SD", none, none, AV_PIX_FMT_YUV420P, 576, M::kBt601, false},
      {"untagged HD", none, none, AV_PIX_FMT_YUV420P, 720, M::kBt709, false},
      {"untagged 719 rows", none, none, AV_PIX_FMT_YUV420P, 719, M::kBt601, false},
      {"SMPTE 170M at 1080 rows", {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG}, none,
       AV_PIX_FMT_YUV420P, 1080, M::kBt601, false},
      {"BT.470BG at 1080 rows", {AVCOL_SPC_BT470BG, AVCOL_RANGE_UNSPECIFIED}, none,
       AV_PIX_FMT_YUV420P, 1080, M::kBt601, false},
      {"FCC at 1080 rows", {AVCOL_SPC_FCC, AVCOL_RANGE_UNSPECIFIED}, none, AV_PIX_FMT_YUV420P,
       1080, M::kBt601, false},
      {"BT.709 at 48 rows", {AVCOL_SPC_BT709, AVCOL_RANGE_UNSPECIFIED}, none, AV_PIX_FMT_YUV420P,
       48, M::kBt709, false},
      {"BT.2020 at 48 rows", {AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_UNSPECIFIED}, none,
       AV_PIX_FMT_YUV420P10LE, 48, M::kBt2020, false},
      {"SMPTE 240M", {AVCOL_SPC_SMPTE240M, AVCOL_RANGE_UNSPECIFIED}, none, AV_PIX_FMT_YUV420P,
       480, M::kSmpte240m, false},
      {"full-range tag on plain YUV", {AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG}, none,
       AV_PIX_FMT_YUV444P, 48, M::kBt601, true},
      {"yuvj without a range tag", none, none, AV_PIX_FMT_YUVJ420P, 48, M::kBt601, true},
      {"yuvj is full whatever the tag", {AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG}, none,
       AV_PIX_FMT_YUVJ420P, 48, M::kBt601, true},
      {"studio range tag", {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG}, none, AV_PIX_FMT_YUV420P, 1080,
       M::kBt709, false},
      {"RGB matrix tag on YUV: height rule", {AVCOL_SPC_RGB, AVCOL_RANGE_UNSPECIFIED}, none,
       AV_PIX_FMT_YUV420P, 1080, M::kBt709, false},
      {"unconverted matrix: height rule", {AVCOL_SPC_YCGCO, AVCOL_RANGE_UNSPECIFIED}, none,
       AV_PIX_FMT_YUV420P, 480, M::kBt601, false},
      {"stream tags when the picture has none", none, {AVCOL_SPC_BT709, AVCOL_RANGE_JPEG},
       AV_PIX_FMT_YUV420P, 480, M::kBt709, true},
      {"picture tags over the stream's", {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
       {AVCOL_SPC_BT709, AVCOL_RANGE_JPEG}, AV_PIX_FMT_YUV420P, 1080, M::kBt601, false},
      {"matrix from the picture, range from the stream", {AVCOL_SPC_BT709, AVCOL_RANGE_UNSPECIFIED},
       {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG}, AV_PIX_FMT_YUV420P, 480, M::kBt709, true},
  };
  for (const auto& c : cases) {
    const YuvColour got = ColourOfPicture(c.picture, c.stream, c.format, c.height);
    EXPECT_EQ(MatrixName(got.matrix), MatrixName(c.matrix)) << c.what;
    EXPECT_EQ(got.fullRange, c.full) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Tagged clips made here: RGB pictures turned into YUV by the textbook
// formulas (independent of the code under test) and wrapped by the ffmpeg
// command line with the tags given.

struct Rgb {
  double r, g, b;  // 0-255
};
using Picture = std::function<Rgb(int x, int y)>;

// The luma weights of red and blue.
struct Matrix {
  double kr, kb;
};
constexpr Matrix kBt601{0.299, 0.114};
constexpr Matrix kBt709{0.2126, 0.0722};
constexpr Matrix kBt2020{0.2627, 0.0593};

uint8_t Level(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// A 4:4:4 clip of `frames` frames of `picture`, FFV1 in Matroska.
std::string MakeYuvClip(const std::string& name, int width, int height, const Picture& picture,
                        Matrix m, bool fullRange, const std::vector<std::string>& tags,
                        int frames = 1) {
  const size_t plane = size_t(width) * height;
  std::vector<uint8_t> yuv(plane * 3);
  const double luma = fullRange ? 255 : 219, chroma = fullRange ? 255 : 224;
  const double base = fullRange ? 0 : 16;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = picture(x, y);
      const double r = c.r / 255, g = c.g / 255, b = c.b / 255;
      const double ey = m.kr * r + (1 - m.kr - m.kb) * g + m.kb * b;
      const size_t i = size_t(y) * width + x;
      yuv[i] = Level(base + luma * ey);
      yuv[plane + i] = Level(128 + chroma * (b - ey) / (2 * (1 - m.kb)));
      yuv[2 * plane + i] = Level(128 + chroma * (r - ey) / (2 * (1 - m.kr)));
    }
  const std::string raw = TestDir() + "/" + name + ".yuv";
  std::string bytes;
  for (int f = 0; f < frames; ++f) bytes.append(yuv.begin(), yuv.end());
  WriteFile(raw, bytes);
  const std::string path = TestDir() + "/" + name + ".mkv";
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "yuv444p", "-s", size,
                                   "-r", "25", "-i", raw, "-c:v", "ffv1"};
  args.insert(args.end(), tags.begin(), tags.end());
  args.push_back(path);
  EXPECT_TRUE(RunFfmpeg(args)) << name;
  std::remove(raw.c_str());
  return path;
}

std::vector<std::string> Tags(const char* space, const char* range) {
  return {"-colorspace", space, "-color_primaries", space, "-color_trc", space,
          "-color_range", range};
}

const Rgb kGreen{0, 255, 0};
Picture Flat(Rgb c) {
  return [c](int, int) { return c; };
}

// A smooth picture from saturated green to saturated red across, with blue
// waving along both directions; gentle enough that 4:2:0 chroma loses
// little of it at any height.
Rgb Smooth(int x, int y, int width) {
  const double u = double(x) / (width - 1);
  return {255 * u, 255 * (1 - u), 127.5 + 127.5 * std::sin(M_PI * u + y / 80.0)};
}

VideoFrame FirstFrame(Reader& r) {
  VideoFrame f;
  Status st = r.frameAt(0, PixelLayout::kBGR24, RowOrder::kTopDown, &f);
  EXPECT_TRUE(st.ok()) << st.message;
  return f;
}

std::unique_ptr<Reader> OpenClip(const std::string& path) {
  Status st;
  auto r = Reader::Open(path, Formats({"avi", "matroska"}), &st);
  EXPECT_TRUE(r) << path << ": " << st.message;
  return r;
}

// Peak signal-to-noise ratio of a top-down BGRA frame against a picture,
// over the three colour channels.
double Psnr(const VideoFrame& f, const Picture& picture) {
  double squares = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint8_t* p = f.pixels + size_t(y) * f.stride + size_t(x) * 4;
      const Rgb want = picture(x, y);
      const double db = p[0] - want.b, dg = p[1] - want.g, dr = p[2] - want.r;
      squares += db * db + dg * dg + dr * dr;
    }
  const double mse = squares / (3.0 * f.width * f.height);
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// ---------------------------------------------------------------------------
// Reading.

// Pure green coded with one matrix reads back green when the tags name it,
// whatever the picture's height; untagged, the height decides (BT.709 at
// 1080 rows turns BT.601 green into a darker one). Only the height matters
// to the rule, so the pictures are narrow.
TEST(ColourReadTest, TagsChooseTheMatrixAndLevels) {
  const struct {
    const char* name;
    int width, height;
    Matrix coded;
    bool fullRange;
    std::vector<std::string> tags;
    Rgb want;
  } cases[] = {
      {"bt601-tagged-1080", 64, 1080, kBt601, false, Tags("smpte170m", "tv"), kGreen},
      {"bt601-untagged-1080", 64, 1080, kBt601, false, {}, {0, 216, 0}},
      {"bt709-tagged-48", 64, 48, kBt709, false, Tags("bt709", "tv"), kGreen},
      {"bt601-full-tagged-48", 64, 48, kBt601, true,
       {"-colorspace", "bt470bg", "-color_range", "pc"}, kGreen},
      {"bt2020-tagged-48", 64, 48, kBt2020, false,
       {"-colorspace", "bt2020nc", "-color_range", "tv"}, kGreen},
  };
  for (const auto& c : cases) {
    const std::string path =
        MakeYuvClip(c.name, c.width, c.height, Flat(kGreen), c.coded, c.fullRange, c.tags);
    auto r = OpenClip(path);
    ASSERT_TRUE(r);
    const VideoFrame f = FirstFrame(*r);
    ASSERT_EQ(f.height, c.height);
    const uint8_t* p = f.pixels + size_t(f.height / 2) * f.stride + size_t(f.width / 2) * 3;
    EXPECT_NEAR(p[0], c.want.b, 4) << c.name;
    EXPECT_NEAR(p[1], c.want.g, 4) << c.name;
    EXPECT_NEAR(p[2], c.want.r, 4) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Writing.

WriterSettings VideoOnly(const char* format, const char* codec, const char* pixelFormat,
                         int width, int height) {
  WriterSettings s;
  s.format = format;
  s.video.codec = codec;
  s.video.pixelFormat = pixelFormat;
  s.video.width = width;
  s.video.height = height;
  s.video.frameRate = {25, 1};
  s.video.quantizer = std::string(codec) == "mjpeg" || std::string(codec) == "mpeg4" ? 2 : 0;
  s.video.inputOrder = RowOrder::kTopDown;
  return s;
}

// A BT.709-tagged clip read through the reader and written again by the
// writer comes back as the source picture. At 48 rows the source's tag and
// the writer's height rule differ, so both reads must follow what each file
// says; in AVI the tags are lost and the writer's rule is what the reader
// falls back to. JPEG pictures are BT.601 at any height. Lossless 4:4:4 and
// RGB lose only rounding; 4:2:0 also loses chroma detail, yet a matrix that
// disagreed anywhere would cost far more (below 30 dB).
TEST(ColourWriteTest, DecodedAndWrittenAgainKeepsTheColours) {
  const struct {
    const char* format;
    const char* codec;
    const char* pixelFormat;
    int height;
    double minPsnr;
  } cases[] = {
      {"matroska", "ffv1", "yuv444p", 48, 45},
      {"avi", "ffv1", "yuv444p", 48, 45},
      {"avi", "ffv1", "bgr0", 48, 45},  // the AVI writer's lossless choice
      {"matroska", "ffv1", "yuv444p", 720, 45},
      {"matroska", "ffv1", "yuv420p", 48, 40},
      {"avi", "ffv1", "yuv420p", 48, 40},
      {"avi", "ffv1", "yuv420p", 720, 40},
      {"avi", "mjpeg", "yuvj420p", 720, 40},
      {"avi", "mpeg4", "yuv420p", 720, 40},
  };
  const int width = 256, frames = 2;
  const Picture source = [&](int x, int y) { return Smooth(x, y, width); };
  std::map<int, std::string> sources;  // by height
  for (const auto& c : cases) {
    const std::string what = std::string(c.format) + " " + c.codec + " " + c.pixelFormat + " " +
                             std::to_string(c.height) + " rows";
    std::string& in = sources[c.height];
    if (in.empty()) {
      in = MakeYuvClip("smooth-" + std::to_string(c.height), width, c.height, source, kBt709,
                       false, Tags("bt709", "tv"), frames);
    }
    auto r = OpenClip(in);
    ASSERT_TRUE(r);
    const std::string out = TestDir() + "/round-trip." + (c.format[0] == 'a' ? "avi" : "mkv");
    Status st;
    auto w = Writer::Create(out, VideoOnly(c.format, c.codec, c.pixelFormat, width, c.height),
                            &st);
    ASSERT_TRUE(w) << what << ": " << st.message;
    for (int i = 0; i < frames; ++i) {
      VideoFrame f;
      ASSERT_TRUE(r->frameAt(i / 25.0, PixelLayout::kBGRA, RowOrder::kTopDown, &f).ok());
      const double decoded = Psnr(f, source);
      EXPECT_GE(decoded, 45) << what << ": source frame " << i;
      ASSERT_TRUE(w->writeVideo(f.pixels, f.stride).ok()) << what;
    }
    st = w->finish();
    ASSERT_TRUE(st.ok()) << what << ": " << st.message;

    auto back = OpenClip(out);
    ASSERT_TRUE(back);
    for (int i = 0; i < frames; ++i) {
      VideoFrame f;
      ASSERT_TRUE(back->frameAt(i / 25.0, PixelLayout::kBGRA, RowOrder::kTopDown, &f).ok());
      const double psnr = Psnr(f, source);
      EXPECT_GE(psnr, c.minPsnr) << what << ": written frame " << i;
      std::printf("[ colour   ] %s, frame %d: %.1f dB\n", what.c_str(), i, psnr);
    }
  }
}

// What the writer writes is tagged: matrix, range, primaries and transfer,
// seen by the demuxer (Matroska holds them; in AVI only a codec that
// carries them in its own stream, such as H.264, keeps them).
TEST(ColourWriteTest, OutputCarriesTheFourTags) {
  const struct {
    const char* format;
    const char* codec;
    const char* pixelFormat;
    int height;
    AVColorSpace space;
    AVColorRange range;
    AVColorPrimaries primaries;
    AVColorTransferCharacteristic transfer;
  } cases[] = {
      {"matroska", "ffv1", "yuv420p", 48, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG,
       AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M},
      {"matroska", "ffv1", "yuv420p", 720, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709,
       AVCOL_TRC_BT709},
      {"matroska", "ffv1", "bgr0", 720, AVCOL_SPC_RGB, AVCOL_RANGE_JPEG, AVCOL_PRI_BT709,
       AVCOL_TRC_BT709},
      {"avi", "libx264", "yuv420p", 720, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709,
       AVCOL_TRC_BT709},
      {"avi", "libx264", "yuv420p", 48, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG,
       AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M},
  };
  const int width = 64;
  for (const auto& c : cases) {
    if (!EncoderAvailable(c.codec)) continue;
    const std::string what = std::string(c.format) + " " + c.codec + " " + c.pixelFormat + " " +
                             std::to_string(c.height) + " rows";
    const std::string path = TestDir() + "/tagged." + (c.format[0] == 'a' ? "avi" : "mkv");
    Status st;
    auto w = Writer::Create(path, VideoOnly(c.format, c.codec, c.pixelFormat, width, c.height),
                            &st);
    ASSERT_TRUE(w) << what << ": " << st.message;
    std::vector<uint8_t> px(size_t(width) * c.height * 4, 128);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(w->writeVideo(px.data(), width * 4).ok()) << what;
    st = w->finish();
    ASSERT_TRUE(st.ok()) << what << ": " << st.message;

    StopSignal stop;
    auto demuxer = Demuxer::Open(path, {c.format}, &stop, &st);
    ASSERT_TRUE(demuxer) << what << ": " << st.message;
    const AVCodecParameters* par = demuxer->context()->streams[0]->codecpar;
    EXPECT_EQ(par->color_space, c.space) << what;
    EXPECT_EQ(par->color_range, c.range) << what;
    EXPECT_EQ(par->color_primaries, c.primaries) << what;
    EXPECT_EQ(par->color_trc, c.transfer) << what;
  }
}

}  // namespace
}  // namespace vltest::media
