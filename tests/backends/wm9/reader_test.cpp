// Reading ASF files: the frame showing at a time, in any order, with the
// read-ahead thread; the jumps the reader makes; files it refuses.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "backends/wm9/wm9_state.h"
#include "mediaio/mediaio.h"
#include "tests/backends/wm9/wm9_support.h"

namespace {

using wm9test::Diagnostics;
using wm9test::FrameNumber;
using wm9test::NotesSince;

class Wm9Reader : public wm9test::Module {};

struct Rate {
  const char* text;  // as ffmpeg takes it
  double fps;
};

TEST_F(Wm9Reader, FrameNAtItsStartTimeInOrderAndShuffled) {
  for (const Rate& rate : {Rate{"25", 25.0}, Rate{"30", 30.0}, Rate{"30000/1001", 30000.0 / 1001}}) {
    SCOPED_TRACE(rate.text);
    const int frames = 45;
    const std::string path =
        wm9test::AsfClip(std::string("rate-") + std::to_string(int(rate.fps * 100)) + ".wmv",
                         frames, rate.text);
    WM9struct rec{};
    ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
    EXPECT_EQ(rec.hasVideo, 1);
    EXPECT_EQ(rec.frameHeader.bitCount, 32);
    EXPECT_EQ(rec.frameHeader.width, backendtest::kClipWidth);
    EXPECT_EQ(rec.frameHeader.height, backendtest::kClipHeight);
    EXPECT_EQ(rec.frameHeader.sizeImage, uint32_t(backendtest::kClipWidth * backendtest::kClipHeight * 4));
    WM9SetPlaybackRate(&rec, float(rate.fps));
    for (int n = 0; n < frames; ++n) {
      ASSERT_EQ(WM9GetFrame(&rec, float(n / rate.fps)), 0) << n;
      EXPECT_EQ(FrameNumber(rec), n);
    }
    std::vector<int> order(frames);
    for (int n = 0; n < frames; ++n) order[size_t(n)] = n;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int n : order) {
      ASSERT_EQ(WM9GetFrame(&rec, float(n / rate.fps)), 0) << n;
      EXPECT_EQ(FrameNumber(rec), n);
    }
    // Half a frame into each frame shows it too.
    for (int n = 0; n < frames; n += 7) {
      ASSERT_EQ(WM9GetFrame(&rec, float((n + 0.5) / rate.fps)), 0) << n;
      EXPECT_EQ(FrameNumber(rec), n);
    }
    EXPECT_EQ(WM9Close(&rec), 0);
    EXPECT_EQ(rec.internal, nullptr);
  }
}

TEST_F(Wm9Reader, NothingPastTheEnd) {
  const std::string path = wm9test::AsfClip("end.wmv", 25, "25");
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  EXPECT_NEAR(rec.duration, 1.0, 0.05);
  ASSERT_EQ(WM9GetFrame(&rec, 0.96f), 0);
  EXPECT_EQ(FrameNumber(rec), 24);
  EXPECT_EQ(WM9GetFrame(&rec, rec.duration + 0.5f), -99);
  EXPECT_EQ(rec.frame, nullptr);
  EXPECT_EQ(WM9SetOutputSize(&rec, 64, 32, 0), -100);
  EXPECT_EQ(rec.frameHeader.width, backendtest::kClipWidth);
  WM9Close(&rec);
  EXPECT_EQ(WM9Close(&rec), 0);  // twice: nothing more
  EXPECT_EQ(WM9GetFrame(&rec, 0), -1);
}

TEST_F(Wm9Reader, TheSameTimeTwiceReadsNothing) {
  const std::string path = wm9test::AsfClip("same.wmv", 25, "25");
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  ASSERT_EQ(WM9GetFrame(&rec, 0.4f), 0);
  const uint8_t* shown = rec.frame;
  const std::string before = Diagnostics();
  // Within the same frame: no decode, the same pixels, nothing noted.
  for (float t : {0.4f, 0.4f, 0.41f, 0.439f}) {
    ASSERT_EQ(WM9GetFrame(&rec, t), 0);
    EXPECT_EQ(rec.frame, shown);
    EXPECT_EQ(FrameNumber(rec), 10);
  }
  EXPECT_EQ(Diagnostics(), before);
  WM9Close(&rec);
}

// A fetch whose frame is not decoded in time says so and leaves the frame
// shown as it was; the decode goes on and serves the next fetch.
TEST_F(Wm9Reader, AFetchThatTimesOutChangesNothing) {
  // One key frame: 225 frames to decode before 9.0 s, never done in no
  // time (a "no time" wait still lets a fast decode of a few frames finish).
  backendtest::ClipRecipe recipe;
  recipe.frames = 300;
  recipe.videoArgs = {"-c:v", "wmv2", "-b:v", "2M", "-g", "300"};
  recipe.outputArgs = {"-f", "asf"};
  const std::string path = backendtest::MakeClip("late.wmv", recipe);
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  ASSERT_EQ(WM9GetFrame(&rec, 0.2f), 0);
  const uint8_t* shown = rec.frame;
  const std::vector<uint8_t> pixels(shown, shown + rec.frameHeader.sizeImage);
  vl::wm9::gThreadWaitMs = 0;
  EXPECT_EQ(WM9GetFrame(&rec, 9.0f), -6);
  vl::wm9::gThreadWaitMs = 4000;
  EXPECT_EQ(rec.frame, shown);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), rec.frame));
  ASSERT_EQ(WM9GetFrame(&rec, 9.0f), 0);
  EXPECT_EQ(FrameNumber(rec), 225);
  WM9Close(&rec);
}

struct Jump {
  float to;
  int frame;
  const char* note;  // "" for none
};

TEST_F(Wm9Reader, JumpsAreReadForwardOrRepositioned) {
  const std::string path = wm9test::AsfClip("jumps.wmv", 300, "25");
  for (float period : {0.0f, 25.0f}) {
    SCOPED_TRACE(period);
    WM9struct rec{};
    ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
    WM9SetPlaybackRate(&rec, period);
    const Jump jumps[] = {
        {1.0f, 25, "Seek (SetRange forward) to frame at 1.000\n"},  // from frame 0 after the open
        {1.04f, 26, ""},                                             // the next frame
        {0.04f, 1, "Seek (SetRange backward) to frame at 0.040\n"},
        {1.0f, 25, "Seek (SetRange forward) to frame at 1.000\n"},
        {1.08f, 27, "Seek (Skip forward) to frame at 1.080\n"},  // two intervals ahead
        {11.08f, 277, "Seek (SetRange forward) to frame at 11.080\n"},
        {10.08f, 252, "Seek (SetRange backward) to frame at 10.080\n"},
    };
    for (const Jump& j : jumps) {
      const std::string before = Diagnostics();
      ASSERT_EQ(WM9GetFrame(&rec, j.to), 0) << j.to;
      EXPECT_EQ(FrameNumber(rec), j.frame) << j.to;
      const std::string notes = NotesSince(before);
      if (*j.note) {
        EXPECT_NE(notes.find(j.note), std::string::npos) << j.to << ": " << notes;
      } else {
        EXPECT_EQ(notes.find("Seek ("), std::string::npos) << j.to << ": " << notes;
      }
    }
    WM9Close(&rec);
  }
}

TEST_F(Wm9Reader, FilesThatAreNotAsfAreRefusedUnread) {
  backendtest::ClipRecipe mp4;
  mp4.frames = 10;
  const std::string mp4Path = backendtest::MakeClip("not-asf.mp4", mp4);
  // A name that claims ASF changes nothing.
  const std::string disguised = backendtest::ClipPath("disguised.wmv");
  ASSERT_EQ(std::rename(mp4Path.c_str(), disguised.c_str()), 0);
  const struct {
    std::string path;
    int code;
  } cases[] = {{disguised, -5}, {backendtest::ClipPath("missing.wmv"), -5}, {"/dev/null", -5},
               {"", -1}};
  for (const auto& c : cases) {
    WM9struct rec{};
    rec.hasVideo = 7;  // cleared by the open
    const std::string before = Diagnostics();
    EXPECT_EQ(WM9Open(c.path.c_str(), &rec), c.code) << c.path;
    EXPECT_EQ(rec.internal, nullptr);
    EXPECT_EQ(NotesSince(before).find("Reader->Open"), std::string::npos) << c.path;
    EXPECT_EQ(WM9Close(&rec), 0);
  }
  EXPECT_EQ(WM9Open("x.wmv", nullptr), -1);
}

size_t ThreadCount() {
  size_t n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

TEST_F(Wm9Reader, AudioOnlyFilesHaveNoFramesAndTheirWholeLength) {
  const std::string path = wm9test::WmaClip("only-audio.wma", 2.0);
  vl::mediaio::MediaInfo info;
  ASSERT_TRUE(vl::mediaio::Probe(path, {.formats = {"asf"}}, &info).ok());
  const size_t threads = ThreadCount();
  WM9struct rec{};
  ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
  EXPECT_EQ(ThreadCount(), threads);  // no read-ahead thread
  EXPECT_EQ(rec.hasVideo, 0);
  EXPECT_EQ(rec.duration, float(info.durationSeconds));  // not cut short
  EXPECT_EQ(rec.audioFormat.formatTag, VL_PCM_FORMAT_TAG);
  EXPECT_EQ(rec.audioFormat.channels, 2);
  EXPECT_EQ(rec.audioFormat.samplesPerSec, 44100u);
  EXPECT_EQ(WM9GetFrame(&rec, 0), -99);
  EXPECT_EQ(rec.frame, nullptr);
  ASSERT_EQ(WM9GetAudio(&rec, rec.duration - 0.1f, 0.05f), 0);
  EXPECT_EQ(rec.audioBytes, 2205u * 4);
  WM9Close(&rec);
}

TEST_F(Wm9Reader, ClosingDuringReadAhead) {
  const std::string path = wm9test::AsfClip("close-ahead.wmv", 100, "25");
  for (int round = 0; round < 5; ++round) {
    WM9struct rec{};
    ASSERT_EQ(WM9Open(path.c_str(), &rec), 0) << Diagnostics();
    WM9SetPlaybackRate(&rec, 0.5f);  // a read-ahead two seconds away
    ASSERT_EQ(WM9GetFrame(&rec, 0.2f * float(round)), 0);
    EXPECT_EQ(WM9Close(&rec), 0);
    EXPECT_EQ(rec.internal, nullptr);
    EXPECT_EQ(rec.frame, nullptr);
  }
}

TEST_F(Wm9Reader, TruncatedFilesFailCleanly) {
  const std::string whole = wm9test::AsfClip("whole.wmv", 50, "25", true);
  FILE* f = fopen(whole.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<char> bytes(1 << 20);
  bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
  fclose(f);
  ASSERT_GT(bytes.size(), 4000u);
  for (size_t keep : {size_t(16), size_t(600), bytes.size() / 3, bytes.size() * 2 / 3}) {
    SCOPED_TRACE(keep);
    const std::string cut = backendtest::ClipPath("cut-" + std::to_string(keep) + ".wmv");
    FILE* out = fopen(cut.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(bytes.data(), 1, keep, out);
    fclose(out);
    WM9struct rec{};
    const int code = WM9Open(cut.c_str(), &rec);
    if (code != 0) {
      EXPECT_LT(code, 0);
      EXPECT_EQ(rec.internal, nullptr);
      continue;
    }
    // What is there is read; what is not answers -99, never garbage.
    WM9SetPlaybackRate(&rec, 25);
    for (int n = 0; n < 50; ++n) {
      const int got = WM9GetFrame(&rec, float(n / 25.0));
      EXPECT_TRUE(got == 0 || got == -99) << n << ": " << got;
      if (got == 0) {
        EXPECT_GE(FrameNumber(rec), 0);
      }
      const int audio = WM9GetAudio(&rec, float(n / 25.0), 0.04f);
      EXPECT_TRUE(audio == 0 || audio == -99) << n << ": " << audio;
    }
    EXPECT_EQ(WM9Close(&rec), 0);
  }
}

}  // namespace
