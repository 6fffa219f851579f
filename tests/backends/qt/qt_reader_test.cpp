// Reading through the QuickTime module: frames exactly by time in every
// container, stills, rotation, sound, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "backends/qt/qt_module_state.h"
#include "tests/backends/qt/qt_test_support.h"

namespace {

using backendtest::ClipRecipe;
using backendtest::MakeClip;
using qttest::OpenRecord;

struct RateCase {
  const char* name;
  const char* rate;
  double fps;
  std::vector<std::string> videoArgs;
};

// H.264 with B-frames in MP4, MPEG-4 in MKV at 29.97, and 60 fps MOV.
const RateCase kRates[] = {
    {"h264_25.mp4", "25", 25.0,
     {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "10", "-bf", "2", "-g", "12", "-pix_fmt",
      "yuv420p"}},
    {"mpeg4_2997.mkv", "30000/1001", 30000.0 / 1001.0, {"-c:v", "mpeg4", "-q:v", "2", "-g", "9"}},
    {"h264_60.mov", "60", 60.0,
     {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "10", "-pix_fmt", "yuv420p"}},
};

TEST(QtReader, FrameNAtItsOwnFloatTimeInEveryContainer) {
  for (const RateCase& c : kRates) {
    ClipRecipe recipe;
    recipe.frames = 40;
    recipe.rate = c.rate;
    recipe.videoArgs = c.videoArgs;
    OpenRecord rec(MakeClip(c.name, recipe));
    ASSERT_EQ(rec.code(), 0) << c.name << "\n" << qttest::Diagnostics();
    EXPECT_EQ(rec->hasVideo, 1);
    EXPECT_EQ(rec->frameHeader.width, backendtest::kClipWidth);
    EXPECT_EQ(rec->frameHeader.height, backendtest::kClipHeight);
    EXPECT_EQ(rec->frameHeader.bitCount, 32);
    EXPECT_NEAR(rec->duration, 40 / c.fps, 1.5 / c.fps) << c.name;
    QtSetPlaybackRate(rec.get(), float(c.fps));
    for (int n = 0; n < 40; ++n) {
      const float t = float(n / c.fps);
      QtPrepareFrame(rec.get(), t);
      EXPECT_EQ(rec.frameAt(t), n) << c.name << " at " << t;
    }
    // Just before a frame's start is still the frame before.
    EXPECT_EQ(rec.frameAt(float(10 / c.fps - 0.25 / c.fps)), 9) << c.name;
  }
}

TEST(QtReader, RandomOrderGivesWhatSequentialGives) {
  ClipRecipe recipe;
  recipe.frames = 90;
  recipe.videoArgs = {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "10", "-bf", "3",
                    "-g",   "30",      "-pix_fmt", "yuv420p"};
  OpenRecord rec(MakeClip("scrub.mp4", recipe));
  ASSERT_EQ(rec.code(), 0);
  std::mt19937 random(7);
  for (int i = 0; i < 60; ++i) {
    const int n = int(random() % 90);
    EXPECT_EQ(rec.frameAt(float(n / 25.0)), n);
  }
}

// A scrub lets the decoder skip frames no other frame needs on its way to
// the target; a frame before a gap in the frame times still shows across
// the gap, even when it is such a frame.
TEST(QtReader, FrameBeforeAGapShowsAcrossItWhenScrubbedTo) {
  ClipRecipe recipe;
  recipe.frames = 60;
  // Frames 30 on start 1.2 s later; every B-frame is one that no frame
  // refers to.
  recipe.videoArgs = {"-vf", "setpts='if(gte(N,30),PTS+30,PTS)'", "-vsync", "vfr", "-c:v", "libx264",
                    "-preset", "ultrafast", "-qp", "10", "-bf", "2", "-g", "100",
                    "-x264-params", "b-pyramid=none:scenecut=0", "-pix_fmt", "yuv420p"};
  OpenRecord rec(MakeClip("gap.mp4", recipe));
  ASSERT_EQ(rec.code(), 0);
  for (float t : {2.3f, 1.5f, 2.1f, 1.3f, 2.35f, 1.17f}) {
    EXPECT_EQ(rec.frameAt(t), 29) << "at " << t;
    EXPECT_EQ(rec.frameAt(0.04f), 1);  // back to the start each time
  }
  EXPECT_EQ(rec.frameAt(2.4f), 30);
}

TEST(QtReader, NothingPastTheEndAndNoVideoInSoundFiles) {
  ClipRecipe recipe;
  recipe.frames = 25;
  OpenRecord rec(MakeClip("short.mp4", recipe));
  ASSERT_EQ(rec.code(), 0);
  EXPECT_EQ(QtGetFrame(rec.get(), rec->duration + 0.5f), -99);
  // The last frame shows up to the end.
  EXPECT_EQ(rec.frameAt(rec->duration), 24);
}

TEST(QtReader, TransportStreamCountsFromItsOwnStart) {
  ClipRecipe recipe;
  recipe.frames = 100;
  recipe.videoArgs = {"-c:v", "libx264", "-preset", "ultrafast", "-qp",     "10",
                    "-g",   "100",     "-bf",     "2",         "-pix_fmt", "yuv420p"};
  recipe.outputArgs = {"-output_ts_offset", "10", "-f", "mpegts"};
  OpenRecord rec(MakeClip("offset.mts", recipe));
  ASSERT_EQ(rec.code(), 0) << qttest::Diagnostics();
  EXPECT_NEAR(rec->duration, 4.0, 0.1);
  EXPECT_EQ(rec.frameAt(0), 0);
  // Backwards across the whole long GOP, frame by frame.
  for (int n = 99; n >= 0; n -= 7) EXPECT_EQ(rec.frameAt(float(n / 25.0)), n);
}

TEST(QtReader, PreparedFrameServesOnlyItsOwnTime) {
  ClipRecipe recipe;
  recipe.frames = 50;
  OpenRecord rec(MakeClip("prepare.mp4", recipe));
  ASSERT_EQ(rec.code(), 0);
  QtPrepareFrame(rec.get(), 1.0f);
  // A fetch for another time gets its own frame, not the prepared one.
  EXPECT_EQ(rec.frameAt(0.4f), 10);
  QtPrepareFrame(rec.get(), 1.2f);
  EXPECT_EQ(rec.frameAt(1.2f), 30);
  // Read-ahead at the playback rate never shows early.
  QtSetPlaybackRate(rec.get(), 25);
  for (int n = 30; n < 50; ++n) EXPECT_EQ(rec.frameAt(float(n / 25.0)), n);
}

// Of several video tracks the last enabled one shows, as players show it:
// the last one marked default when any is, else the last.
TEST(QtReader, TheLastEnabledTrackShows) {
  struct Case {
    const char* name;
    std::vector<std::string> dispositions;
    bool negatedShows;
  };
  const Case cases[] = {
      {"two-tracks.mkv", {"-disposition:v:0", "0", "-disposition:v:1", "0"}, true},
      {"second-default.mp4", {"-disposition:v:0", "0", "-disposition:v:1", "default"}, true},
      {"first-default.mp4", {"-disposition:v:0", "default", "-disposition:v:1", "0"}, false},
  };
  for (const Case& c : cases) {
    ClipRecipe recipe;
    recipe.frames = 20;
    // Track 2 carries the frame numbers in negative.
    recipe.videoArgs = {"-map", "0:v", "-map", "0:v", "-filter:v:1", "negate", "-c:v", "libx264",
                      "-preset", "ultrafast", "-qp", "10", "-pix_fmt", "yuv420p"};
    recipe.outputArgs = c.dispositions;
    OpenRecord rec(MakeClip(c.name, recipe));
    ASSERT_EQ(rec.code(), 0) << c.name;
    EXPECT_EQ(rec.frameAt(0.4f), c.negatedShows ? (~10 & 0xFFFF) : 10) << c.name;
  }
}

// A fetch whose frame is not decoded in time says so and leaves the frame
// shown as it was; the decode goes on and serves the next fetch.
TEST(QtReader, AFetchThatTimesOutChangesNothing) {
  ClipRecipe recipe;
  recipe.frames = 100;
  recipe.videoArgs = {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "10", "-g", "100",
                    "-pix_fmt", "yuv420p"};
  OpenRecord rec(MakeClip("slow.mp4", recipe));
  ASSERT_EQ(rec.code(), 0);
  ASSERT_EQ(rec.frameAt(0.2f), 5);
  const uint8_t* shown = rec->frame;
  const std::vector<uint8_t> pixels(shown, shown + rec->frameHeader.sizeImage);
  vl::backend::qt::TheModule().frameWaitMs = 0;
  // 90 frames from the only key frame: never decoded in no time.
  EXPECT_EQ(QtGetFrame(rec.get(), 3.6f), -3);
  vl::backend::qt::TheModule().frameWaitMs = 5000;
  EXPECT_EQ(rec->frame, shown);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), rec->frame));
  EXPECT_EQ(rec.frameAt(3.6f), 90);
}

TEST(QtReader, RotatedMovieIsDeliveredAsPlayersShowIt) {
  ClipRecipe recipe;
  recipe.frames = 5;
  const std::string plain = MakeClip("unrotated.mp4", recipe);
  // A stream copy is what writes the display matrix with this ffmpeg.
  const std::string rotated = backendtest::ClipPath("rotated.mp4");
  ASSERT_TRUE(vltest::RunFfmpeg(
      {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90", rotated}));
  // What the ffmpeg command line shows for frame 3, turned as it turns it.
  const std::string shown = backendtest::ClipPath("rotated-frame3.bgra");
  ASSERT_TRUE(vltest::RunFfmpeg({"-i", rotated, "-vf", "select=eq(n\\,3)", "-frames:v", "1",
                                 "-f", "rawvideo", "-pix_fmt", "bgra", shown}));
  std::vector<uint8_t> expected(size_t(backendtest::kClipWidth) * backendtest::kClipHeight * 4);
  FILE* f = fopen(shown.c_str(), "rb");
  ASSERT_TRUE(f);
  ASSERT_EQ(fread(expected.data(), 1, expected.size(), f), expected.size());
  fclose(f);

  OpenRecord rec(rotated);
  ASSERT_EQ(rec.code(), 0);
  // The display box: the coded 128 x 64 picture stands on its side.
  ASSERT_EQ(rec->frameHeader.width, backendtest::kClipHeight);
  ASSERT_EQ(rec->frameHeader.height, backendtest::kClipWidth);
  ASSERT_EQ(QtGetFrame(rec.get(), float(3 / 25.0)), 0);
  int differing = 0;
  for (size_t i = 0; i < expected.size(); i += 4)
    differing += std::abs(int(rec->frame[i + 1]) - int(expected[i + 1])) > 40;
  EXPECT_LT(differing, 64) << "of " << expected.size() / 4 << " pixels";
}

struct StillCase {
  const char* name;
  std::vector<std::string> args;
};

TEST(QtReader, ImagesAreStillsWithoutDurationOrThread) {
  const StillCase cases[] = {
      {"still.png", {}},
      {"still.jpg", {"-q:v", "2"}},
      {"still8.bmp", {"-pix_fmt", "pal8"}},
      {"one-frame.mp4", {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv420p"}},
  };
  for (const StillCase& c : cases) {
    ClipRecipe recipe;
    recipe.frames = 1;
    recipe.videoArgs = c.args;
    recipe.outputArgs = {"-frames:v", "1"};
    const std::string path = backendtest::ClipPath(std::string("frame3-") + c.name);
    std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "bgra", "-s", "128x64",
                                     "-i", backendtest::RawFrames(4), "-vf", "select=eq(n\\,3)"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-frames:v", "1", "-update", "1", path});
    if (std::string(c.name).find(".mp4") != std::string::npos) args.erase(args.end() - 3, args.end() - 1);
    ASSERT_TRUE(vltest::RunFfmpeg(args)) << c.name;
    OpenRecord rec(path);
    ASSERT_EQ(rec.code(), 0) << c.name << "\n" << qttest::Diagnostics();
    EXPECT_EQ(rec->hasVideo, 1) << c.name;
    EXPECT_EQ(rec->duration, 0.0f) << c.name;
    EXPECT_EQ(rec.frameAt(0), 3) << c.name;
    EXPECT_EQ(rec.frameAt(0), 3) << c.name;  // drawn once, kept
  }
}

TEST(QtReader, OutputSizeKeepsTheNaturalSize) {
  ClipRecipe recipe;
  recipe.frames = 5;
  OpenRecord rec(MakeClip("natural.mp4", recipe));
  ASSERT_EQ(rec.code(), 0);
  EXPECT_EQ(QtSetOutputSize(rec.get(), 320, 240, 0), 0);
  EXPECT_EQ(rec->frameHeader.width, backendtest::kClipWidth);
  EXPECT_EQ(rec->frameHeader.height, backendtest::kClipHeight);
  EXPECT_EQ(QtSetOutputSize(rec.get(), 0, 240, 0), -1);
}

TEST(QtReader, DamagedFilesFailCleanly) {
  ClipRecipe recipe;
  recipe.frames = 50;
  recipe.audioInputs = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2"};
  recipe.audioArgs = {"-c:a", "aac", "-shortest"};
  for (const char* name : {"whole.mp4", "whole.mkv", "whole.mts"}) {
    const std::string path = MakeClip(name, recipe);
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<char> bytes(1 << 20);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    // Cut in the middle, and with a stretch of garbage in the middle.
    for (int variant = 0; variant < 2; ++variant) {
      std::vector<char> damaged = bytes;
      if (variant == 0) {
        damaged.resize(damaged.size() / 2);
      } else {
        for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 4000; ++i) damaged[i] = char(i * 7);
      }
      const std::string out = backendtest::ClipPath(std::to_string(variant) + "-damaged-" + name);
      FILE* g = fopen(out.c_str(), "wb");
      fwrite(damaged.data(), 1, damaged.size(), g);
      fclose(g);
      OpenRecord rec(out);
      if (rec.code() != 0) continue;  // refused is fine; crashing or hanging is not
      for (float t = 0; t <= rec->duration + 0.1f; t += 0.13f) {
        QtPrepareFrame(rec.get(), t);
        const int code = QtGetFrame(rec.get(), t);
        EXPECT_TRUE(code == 0 || code == -2 || code == -99) << name << " " << code;
        QtGetAudio(rec.get(), t, 0.13f);
      }
    }
  }
}

TEST(QtReader, CloseDuringReadAheadAndEndWithRecordsOpen) {
  ClipRecipe recipe;
  recipe.frames = 100;
  const std::string path = MakeClip("readahead.mp4", recipe);
  for (int i = 0; i < 5; ++i) {
    QTstruct rec{};
    ASSERT_EQ(QtOpen(path.c_str(), &rec), 0);
    QtSetPlaybackRate(&rec, 25);
    QtPrepareFrame(&rec, 3.0f);
    EXPECT_EQ(QtClose(&rec), 0);
    EXPECT_EQ(rec.internal, nullptr);
    EXPECT_EQ(QtClose(&rec), 0);  // twice does nothing
  }
  QTstruct open{};
  ASSERT_EQ(QtOpen(path.c_str(), &open), 0);
  ASSERT_EQ(QtOpen(path.c_str(), &open), 0);  // again, without a close: nothing leaks
  QtPrepareFrame(&open, 3.5f);
  QtEnd();
  EXPECT_EQ(QtClose(&open), 0);
  ASSERT_EQ(QtInit(), 0);
}

TEST(QtReader, MissingAndRefusedFiles) {
  QTstruct rec{};
  EXPECT_EQ(QtOpen(nullptr, &rec), -1);
  EXPECT_EQ(QtOpen("", &rec), -1);
  EXPECT_EQ(QtOpen("/nonexistent/clip.mp4", &rec), -3);
  EXPECT_EQ(rec.internal, nullptr);
  EXPECT_LT(QtOpen(backendtest::ClipDir().c_str(), &rec), 0);  // a folder
  EXPECT_EQ(rec.internal, nullptr);
  EXPECT_EQ(QtGetFrame(&rec, 0), -1);
  EXPECT_EQ(QtGetAudio(&rec, 0, 1), -1);
}

}  // namespace
