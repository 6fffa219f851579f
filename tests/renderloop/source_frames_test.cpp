// Which source frame each output frame shows, and how a source is asked for
// the size its rectangle needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/video_file.h"
#include "tests/media/avi_fixtures.h"
#include "tests/renderloop/render_fixture.h"

namespace {

using rendertest::RenderTest;

// Renders an index-coded AVI of `seconds` at sourceFps, full frame, into a
// silent AVI at outputFps, and reads back with the AVI reader which source
// frame each of the output's first outputFps frames shows. (The source has
// sound so that the AVI reader, not a stand-in backend, opens it.)
std::vector<int> SourceFramesShown(int sourceFps, int seconds, int outputFps) {
  const std::string name = "src" + std::to_string(sourceFps) + ".avi";
  const std::string source = avitest::MakeIndexedAvi(name, seconds, sourceFps, true);
  vltest::WriteFile(vl::Engine().scriptPath, "Source[M].FileName = " + source +
                                                   "\nSource[M].OutputPosition = 0, 0, 100, 100"
                                                   "\nSource[M].RenderOrder = 1\n@00:00:00.00\n");
  vl::RenderSettings s;
  s.width = avitest::kW;
  s.height = avitest::kH;
  s.fps = float(outputFps);
  vl::SetRenderSettings(s);
  const std::string out = vltest::TestDir() + "/out" + std::to_string(outputFps) + ".avi";
  std::vector<int> shown;
  EXPECT_EQ(vl::RenderLoop(out.c_str(), vl::kOutputAvi, 0, 356400, 2000, 0, false), vl::kRenderOk);
  avitest::OpenAvi back(out);
  EXPECT_EQ(back.result, 0);
  for (int i = 0; i < outputFps && back.result == 0; ++i) {
    if (vl::AviGetFrame(&back.rec, float(double(i) / outputFps)) != 0 || !back.rec.frame) {
      ADD_FAILURE() << "output frame " << i << " unreadable";
      break;
    }
    shown.push_back(avitest::IndexOf(back.rec.frame));
  }
  return shown;
}

// At the source's own rate every output frame shows the next source frame.
// Source frames are picked from the exact output time: at 120 fps the time
// cut to hundredths is off by up to 0.6 of a frame, so that row would show a
// frame twice and skip another.
TEST_F(RenderTest, SameRateOutputShowsEverySourceFrameOnce) {
  for (int fps : {50, 60, 120}) {
    SCOPED_TRACE(fps);
    std::vector<int> shown = SourceFramesShown(fps, 1, fps);
    ASSERT_EQ(shown.size(), size_t(fps));
    for (int i = 0; i < fps; ++i) EXPECT_EQ(shown[size_t(i)], i) << "output frame " << i;
  }
}

// A 25 fps source in 50 fps output: each source frame in turn, none
// skipped and none shown out of order. (Odd output frames fall exactly
// between two source frames, where the reader takes the nearest, so the
// cadence is not a strict two-and-two.) The source runs on past the first
// second so that every output frame checked has a source frame to show.
TEST_F(RenderTest, DoubleRateOutputNeverSkipsOrGoesBack) {
  std::vector<int> shown = SourceFramesShown(25, 2, 50);
  ASSERT_EQ(shown.size(), 50u);
  EXPECT_EQ(shown.front(), 0);
  EXPECT_GE(shown.back(), 24);
  for (size_t i = 1; i < shown.size(); ++i) {
    const int step = shown[i] - shown[i - 1];
    EXPECT_TRUE(step == 0 || step == 1) << "output frame " << i << ": " << shown[i - 1] << " then "
                                        << shown[i];
  }
}

// Up to its end a clip shows its last frame: the output frames in the last
// half source frame of a 1 s clip are not black.
TEST_F(RenderTest, AClipsLastFrameHoldsToItsEnd) {
  std::vector<int> shown = SourceFramesShown(25, 1, 50);
  ASSERT_EQ(shown.size(), 50u);
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_GE(shown[i], 0) << "output frame " << i << " is black";
    EXPECT_LE(shown[i], 24) << "output frame " << i;
  }
  EXPECT_EQ(shown.back(), 24);
}

// FitSourceToPosition asks the stand-in movie (32x24, resizable) for the
// size the destination rectangle needs at the crop's scale, then rescales
// the crop to the size delivered. A crop one pixel wide or high (or less)
// has no scale: the job and the handle are left alone.
TEST_F(RenderTest, FitSourceToPosition) {
  struct Crop {
    uint32_t x1, y1, x2, y2;
  };
  struct Case {
    const char* name;
    Crop crop;
    const char* asked;  // "" when no size may be asked for
    int width, height;  // the source size the job ends with
    Crop after;
  } cases[] = {
      {"whole source into 16x12", {0, 0, 31, 23}, "16x12", 16, 12, {0, 0, 15, 11}},
      {"centre crop", {8, 6, 23, 17}, "33x25", 33, 25, {8, 6, 24, 18}},
      {"mirrored crop", {23, 17, 8, 6}, "33x25", 33, 25, {24, 18, 8, 6}},
      {"no width", {5, 0, 5, 23}, "", 32, 24, {5, 0, 5, 23}},
      {"one pixel wide", {5, 0, 6, 23}, "", 32, 24, {5, 0, 6, 23}},
      {"no height", {0, 7, 31, 7}, "", 32, 24, {0, 7, 31, 7}},
      {"one pixel high", {0, 7, 31, 8}, "", 32, 24, {0, 7, 31, 8}},
      {"a single point", {3, 3, 3, 3}, "", 32, 24, {3, 3, 3, 3}},
  };
  mediatest::Control("QT", "duration=10 width=32 height=24 scale=0");
  const std::string movie = mediatest::MovieFile();
  static const uint8_t kPixels[4] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::VideoFile vf{};
    ASSERT_EQ(vl::VideoFileOpen(&vf, movie.c_str(), true), 0);
    ASSERT_EQ(vf.width, 32u);
    layer_.clearCalls();
    vl::CopyVideoJob job{};
    job.KeepRatio = 1;
    job.SrcBits = kPixels;
    job.SrcWidth = 32;
    job.SrcHeight = 24;
    job.CropX1 = c.crop.x1;
    job.CropY1 = c.crop.y1;
    job.CropX2 = c.crop.x2;
    job.CropY2 = c.crop.y2;
    job.DstWidth = 64;
    job.DstHeight = 48;
    job.DstX1 = 10;
    job.DstY1 = 20;
    job.DstX2 = 25;  // 16 x 12 pixels
    job.DstY2 = 31;
    vl::FitSourceToPosition(&job, &vf);
    std::vector<std::string> asked = Calls("QT SetOutputSize");
    if (*c.asked) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0], std::string("QT SetOutputSize ") + c.asked + " mode 1");
      EXPECT_EQ(job.SrcBits, vf.frame);
    } else {
      EXPECT_TRUE(asked.empty());
      EXPECT_EQ(job.SrcBits, kPixels);
    }
    EXPECT_EQ(job.SrcWidth, c.width);
    EXPECT_EQ(job.SrcHeight, c.height);
    EXPECT_EQ(vf.width, uint32_t(c.width));
    EXPECT_EQ(job.CropX1, c.after.x1);
    EXPECT_EQ(job.CropY1, c.after.y1);
    EXPECT_EQ(job.CropX2, c.after.x2);
    EXPECT_EQ(job.CropY2, c.after.y2);
    vl::VideoFileClose(&vf);
  }
  vl::FitSourceToPosition(nullptr, nullptr);  // nothing to fit: no fault
}

}  // namespace
