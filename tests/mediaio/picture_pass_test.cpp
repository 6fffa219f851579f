// Decoded pictures handed to a writer as they are: what the writer takes,
// and that what it writes is the source's picture itself.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/mediaio/fixtures.h"

namespace {

using namespace vltest::media;

// Lossless video in yuv420p, the pixel format the coded AVI decodes to.
WriterSettings LosslessSettings(int width, int height, const char* pixelFormat) {
  WriterSettings s = CodedAviSettings(false);
  s.video.codec = "ffv1";
  s.video.codecTag = "";
  s.video.pixelFormat = pixelFormat;
  s.video.quantizer = 0;
  s.video.width = width;
  s.video.height = height;
  return s;
}

std::vector<uint8_t> Bgra(Reader& r, double seconds) {
  VideoFrame f;
  Status st = r.frameAt(seconds, PixelLayout::kBGRA, RowOrder::kTopDown, &f);
  EXPECT_TRUE(st.ok()) << st.message;
  if (!st.ok()) return {};
  return std::vector<uint8_t>(f.pixels, f.pixels + size_t(f.stride) * size_t(f.height));
}

TEST(PicturePass, PassedPicturesAreTheSourcesOwn) {
  const std::string source = MakeCodedAvi("pass-source.avi", false);
  const std::string copy = vltest::TestDir() + "/pass-copy.avi";
  Status st;
  auto in = Reader::Open(source, Formats({"avi"}), &st);
  ASSERT_TRUE(in) << st.message;
  auto out = Writer::Create(copy, LosslessSettings(kWidth, kHeight, "yuv420p"), &st);
  ASSERT_TRUE(out) << st.message;
  for (int i = 0; i < kFrames; ++i) {
    Picture picture;
    ASSERT_TRUE(in->pictureAt((i + 0.5) / kFps, &picture).ok()) << i;
    ASSERT_TRUE(out->takesPicture(picture)) << i;
    ASSERT_TRUE(out->writePicture(picture).ok()) << i;
  }
  EXPECT_EQ(out->videoFramesWritten(), kFrames);
  ASSERT_TRUE(out->finish().ok());

  // Read back, every frame converts to exactly the source's colours: the
  // planes went through untouched.
  auto back = Reader::Open(copy, Formats({"avi"}), &st);
  ASSERT_TRUE(back) << st.message;
  auto again = Reader::Open(source, Formats({"avi"}), &st);
  ASSERT_TRUE(again) << st.message;
  for (int i = 0; i < kFrames; ++i) {
    const double t = (i + 0.5) / kFps;
    const std::vector<uint8_t> want = Bgra(*again, t);
    const std::vector<uint8_t> got = Bgra(*back, t);
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got, want) << "frame " << i;
  }
}

TEST(PicturePass, APictureTheEncoderCannotTakeAsItIsIsRefused) {
  const std::string source = MakeCodedAvi("refuse-source.avi", false);
  Status st;
  auto in = Reader::Open(source, Formats({"avi"}), &st);
  ASSERT_TRUE(in) << st.message;
  Picture picture;
  ASSERT_TRUE(in->pictureAt(0.5, &picture).ok());
  struct Case {
    const char* what;
    WriterSettings settings;
  };
  const Case cases[] = {
      {"another size", LosslessSettings(kWidth * 2, kHeight, "yuv420p")},
      {"another pixel format", LosslessSettings(kWidth, kHeight, "yuv444p")},
  };
  for (const Case& c : cases) {
    const std::string path = vltest::TestDir() + "/refuse-out.avi";
    auto out = Writer::Create(path, c.settings, &st);
    ASSERT_TRUE(out) << c.what << ": " << st.message;
    EXPECT_FALSE(out->takesPicture(picture)) << c.what;
    EXPECT_FALSE(out->writePicture(picture).ok()) << c.what;
    EXPECT_FALSE(out->takesPicture(Picture{})) << c.what << ": no picture";
    EXPECT_EQ(out->videoFramesWritten(), 0) << c.what;
    EXPECT_TRUE(out->finish().ok()) << c.what;  // a refused picture does not break the file
  }
}

}  // namespace
