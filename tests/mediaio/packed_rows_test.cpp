// Rows converted one by one from a decoded picture against the same frame
// converted whole: byte for byte alike, in every layout and row order, for
// 4:2:0 and 4:2:2, studio and full range, odd sizes included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mediaio/cpu_features.h"
#include "mediaio/packed_rows.h"
#include "tests/mediaio/fixtures.h"

namespace vltest::media {
namespace {

class PackedRowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { avi_ = new std::string(MakeCodedAvi("rows-source.avi", false)); }
  static void TearDownTestSuite() { delete avi_; }
  static std::string* avi_;
};
std::string* PackedRowsTest::avi_ = nullptr;

TEST_F(PackedRowsTest, RowsEqualTheWholeConversion) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "rows are converted one by one only with AVX2";
  const struct {
    const char* name;
    std::vector<std::string> args;  // what ffmpeg makes of the coded clip
  } cases[] = {
      {"rows-420.avi", {}},  // the clip itself
      {"rows-422.mkv", {"-c:v", "ffv1", "-pix_fmt", "yuv422p"}},
      {"rows-odd.mkv", {"-vf", "crop=61:45:1:1", "-c:v", "ffv1", "-pix_fmt", "yuv420p"}},
      {"rows-full.mkv", {"-c:v", "ffv1", "-pix_fmt", "yuvj420p"}},
      {"rows-709.mkv",
       {"-vf", "scale=out_color_matrix=bt709", "-c:v", "ffv1", "-pix_fmt", "yuv420p",
        "-colorspace", "bt709"}},
  };
  for (const auto& c : cases) {
    std::string path = *avi_;
    if (!c.args.empty()) {
      path = TestDir() + "/" + c.name;
      std::vector<std::string> args = {"-i", *avi_};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back(path);
      ASSERT_TRUE(RunFfmpeg(args)) << c.name;
    }
    Status st;
    auto reader = Reader::Open(path, Formats({"avi", "matroska"}), &st);
    ASSERT_TRUE(reader) << c.name << ": " << st.message;
    for (PixelLayout layout : {PixelLayout::kBGR24, PixelLayout::kBGRA}) {
      for (RowOrder order : {RowOrder::kBottomUp, RowOrder::kTopDown}) {
        const double t = 7.0 / kFps;
        Picture picture;
        ASSERT_TRUE(reader->pictureAt(t, &picture).ok()) << c.name;
        VideoFrame whole;  // valid until the reader's next call
        ASSERT_TRUE(reader->frameAt(t, layout, order, &whole).ok()) << c.name;
        PackedRows rows;
        ASSERT_TRUE(rows.take(picture, layout, order)) << c.name;
        ASSERT_EQ(rows.width(), whole.width);
        ASSERT_EQ(rows.height(), whole.height);
        const int bytes = whole.width * rows.bytesPerPixel();
        ASSERT_EQ(bytes, whole.stride) << c.name;
        std::vector<uint8_t> row(size_t(bytes) + 1, 0xA5);
        // Rows in a scrambled order, as threads drawing slices ask for them
        // (every row, as no height here is a multiple of 7).
        for (int k = 0; k < whole.height; ++k) {
          const int index = (k * 7) % whole.height;
          rows.row(index, row.data());
          ASSERT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + bytes),
                    std::vector<uint8_t>(whole.pixels + size_t(index) * whole.stride,
                                         whole.pixels + size_t(index) * whole.stride + bytes))
              << c.name << " row " << index;
          ASSERT_EQ(row[size_t(bytes)], 0xA5) << "written past the row";
        }
      }
    }
    // The picture outlives the reader's move to another frame.
    Picture held;
    ASSERT_TRUE(reader->pictureAt(3.0 / kFps, &held).ok());
    PackedRows rows;
    ASSERT_TRUE(rows.take(held, PixelLayout::kBGR24, RowOrder::kTopDown));
    std::vector<uint8_t> before(size_t(rows.width()) * 3), after(before.size());
    rows.row(rows.height() / 2, before.data());
    VideoFrame other;
    ASSERT_TRUE(reader->frameAt(30.0 / kFps, PixelLayout::kBGR24, RowOrder::kTopDown, &other).ok());
    rows.row(rows.height() / 2, after.data());
    EXPECT_EQ(before, after) << c.name;
  }
}

// Pictures our rows do not read are refused, to be converted whole.
TEST_F(PackedRowsTest, OtherPixelFormatsAreRefused) {
  const std::string path = TestDir() + "/rows-rgb.mkv";
  ASSERT_TRUE(RunFfmpeg({"-i", *avi_, "-c:v", "ffv1", "-pix_fmt", "bgr0", path}));
  Status st;
  auto reader = Reader::Open(path, Formats({"matroska"}), &st);
  ASSERT_TRUE(reader) << st.message;
  Picture picture;
  ASSERT_TRUE(reader->pictureAt(0, &picture).ok());
  PackedRows rows;
  EXPECT_FALSE(rows.take(picture, PixelLayout::kBGR24, RowOrder::kBottomUp));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(rows.take(Picture{}, PixelLayout::kBGR24, RowOrder::kBottomUp));
}

}  // namespace
}  // namespace vltest::media
