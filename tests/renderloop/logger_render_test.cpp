// A datalogger source through the whole engine, as the front end drives
// it: a project of a coloured backdrop with the overlay above it, rendered
// by the render thread to a file that the ffmpeg command line decodes; and
// the front end's questions about the source's layout and columns while
// the render thread draws that very source.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/logger_records.h"
#include "tests/render/race_log.h"
#include "tests/renderloop/render_fixture.h"
#include "tests/support/ffmpeg_cli.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;  // the overlay's own size: drawn 1:1
constexpr uint32_t kBackdropRgb = 0x2050A0;  // 0xRRGGBB
constexpr uint32_t kGBoxRgb = 0xF09020;

// Option colours hold red in the low byte.
int32_t OptionColour(uint32_t rgb) {
  return int32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// The engine started through its exports with two sources: a solid
// backdrop filling the frame and the race log's overlay above it.
class LoggerSourceRender : public rendertest::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string backdrop =
        rendertest::SolidBmp("backdrop.bmp", kWidth, kHeight, kBackdropRgb);
    backdrop_ = AddFileSource("Backdrop", backdrop, "_Full");
    logPath_ = vltest::TestDir() + "/race.csv";
    vltest::WriteFile(logPath_, racelog::CsvText());
    logger_ = AddFileSource("Logger", logPath_, "_Full - Topmost");
    const vl::LoggerConf conf = racelog::AuxConfiguration();
    ASSERT_EQ(SetSourceRecord(logger_, VL_PARAM_LOGGER_CONF, &conf, sizeof conf), 0);
  }
  void SetOptions(const vl::LoggerOpt& opt) {
    ASSERT_EQ(SetSourceRecord(logger_, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), 0);
  }

  int backdrop_ = -1, logger_ = -1;
  std::string logPath_;
};

// A decoded video: frames of rows top-down, three bytes a pixel, red first.
struct DecodedVideo {
  int width = 0, height = 0;
  std::string bytes;
  size_t frameCount() const { return bytes.size() / (size_t(width) * size_t(height) * 3); }
  // Pixel x, y of frame i, with y counted up from the bottom row as the
  // engine counts it.
  uint32_t rgb(size_t frame, int x, int y) const {
    const size_t at =
        ((frame * size_t(height) + size_t(height - 1 - y)) * size_t(width) + size_t(x)) * 3;
    return uint32_t(uint8_t(bytes[at])) << 16 | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2]));
  }
};

// The widest gap, in any channel, between a flat area's colour in the
// file and the colour drawn: the encoder's 4:2:0 chroma and quantisation
// move flat areas by a few levels; a wrong colour (the backdrop instead of
// the element, or black) is off by a hundred or more.
constexpr int kCodecTolerance = 24;

// One second at 25 fps, rendered to AVI and decoded by the ffmpeg command
// line: in every frame the G-force box, opaque in its own colour, covers
// the backdrop, and the backdrop shows wherever the overlay draws nothing.
TEST_F(LoggerSourceRender, OneSecondToAFileShowsTheOverlayOverTheBackdrop) {
  vl::LoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  opt.Layout = 0;  // "Basic - Standard": the G-force box at (6, 4), 105 pixels a side
  opt.MainBgColor = -1;
  opt.DrawMap = 0;
  opt.DrawSpeed = opt.DrawRPM = opt.DrawGear = 0;
  opt.DrawGForce = 0x01 | 0x40;  // a dot for the mark: it stays near the box's middle
  opt.GBgColor = OptionColour(kGBoxRgb);
  SetOptions(opt);

  const std::string out = vltest::TestDir() + "/logger.avi";
  ASSERT_EQ(CreateVideoRange(out.c_str(), "00:00:00.00", "00:00:01.00", 0, 8000, 0, kWidth,
                             kHeight, 0, 25, 0, 44100, 0),
            0);
  ASSERT_EQ(rendertest::WaitForRender(), 0);

  const std::string raw = vltest::TestDir() + "/logger.rgb";
  ASSERT_TRUE(vltest::RunFfmpeg({"-i", out, "-f", "rawvideo", "-pix_fmt", "rgb24", raw}));
  DecodedVideo video{kWidth, kHeight, vltest::ReadFile(raw)};
  ASSERT_EQ(video.frameCount(), 25u);
  ASSERT_EQ(video.bytes.size() % (size_t(kWidth) * kHeight * 3), 0u);

  struct Spot {
    const char* what;
    int x, y;  // overlay pixels from the lower-left corner
    uint32_t rgb;
  } spots[] = {
      // The box's corners, away from the axes, their ticks and the mark.
      {"G-force box, lower left", 16, 14, kGBoxRgb},
      {"G-force box, upper right", 100, 98, kGBoxRgb},
      {"nothing drawn, right of the box", 200, 60, kBackdropRgb},
      {"nothing drawn, top right", 300, 220, kBackdropRgb},
      {"nothing drawn, above the box", 50, 180, kBackdropRgb},
  };
  for (size_t frame = 0; frame < video.frameCount(); ++frame)
    for (const Spot& s : spots)
      // A 5 x 5 patch, so that one lucky pixel cannot pass.
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const uint32_t got = video.rgb(frame, s.x + dx, s.y + dy);
          ASSERT_LE(rendertest::ChannelGap(got, s.rgb), kCodecTolerance)
              << s.what << " in frame " << frame << " at " << s.x + dx << "," << s.y + dy
              << ": " << std::hex << got << " for " << s.rgb;
        }
}

// While a preview draws the source with the custom layout, another thread
// asks for the custom layout's switches and the source's column names over
// and over. The custom layout goes from the table's start to what the
// source's options describe, once and whole; the column names are the
// file's headings, whoever holds the file; and the preview ends normally.
TEST_F(LoggerSourceRender, LayoutAndColumnQueriesWhileThePreviewDraws) {
  constexpr int kLayoutParameters = 11;
  constexpr int kSharedLapPlace = 1, kAux4Available = 8, kDialStyle = 11;
  constexpr int kStyleSwitches[] = {kSharedLapPlace, kDialStyle};  // in the order asked
  vl::LoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  opt.Layout = 255;
  opt.LayoutOptions = 0x04;  // numbers, lap counter and timer apart, large gear
  opt.DrawMap = 0x3D;
  opt.DrawGForce = 0x11;
  SetOptions(opt);

  // The custom entry as the engine starts with it, which no prepare has
  // rewritten yet; the source's options describe another.
  int before[kLayoutParameters + 1] = {};
  for (int p = 1; p <= kLayoutParameters; ++p) before[p] = LoggerGetLayoutParam(255, p);
  ASSERT_EQ(before[kDialStyle], 1);
  ASSERT_EQ(before[kSharedLapPlace], 1);

  rendertest::FrameCapture capture;
  VlFrameSink sink = capture.sink();
  ASSERT_EQ(SetPreviewArea(&sink, kWidth, kHeight), 0);

  const std::vector<std::string>& headings = racelog::Headings();
  std::atomic<bool> stop{false};
  std::atomic<int> roundsDuringPreview{0};
  std::vector<std::string> faults;  // the asking thread's own, read after it is joined
  std::thread asker([&] {
    bool fromOptions[2] = {};  // each style switch has shown the options' value
    while (!stop.load()) {
      const bool playingBefore = IsPreviewPlaying() == 1;
      int answer[kLayoutParameters + 2] = {};
      for (int p = 0; p <= kLayoutParameters + 1; ++p) answer[p] = LoggerGetLayoutParam(255, p);
      // Nothing hides anything in the custom layout and aux 4 has room;
      // there is no parameter 0 or 12. The two style switches follow the
      // options, below.
      for (int p = 0; p <= kLayoutParameters + 1; ++p) {
        if (p == kSharedLapPlace || p == kDialStyle) continue;
        if (answer[p] != (p == kAux4Available ? 1 : 0))
          faults.push_back("parameter " + std::to_string(p) + " is " + std::to_string(answer[p]));
      }
      // The style switches show the table's start until the first prepare
      // and the options from then on (0 both): a switch never changes back,
      // and the entry is rewritten whole, so the one read after a changed
      // one has changed too.
      for (int i = 0; i < 2; ++i) {
        const int p = kStyleSwitches[i];
        if (answer[p] != before[p] && answer[p] != 0)
          faults.push_back("parameter " + std::to_string(p) + " is " + std::to_string(answer[p]));
        if (fromOptions[i] && answer[p] != 0) faults.push_back("the custom layout went back");
        fromOptions[i] = fromOptions[i] || answer[p] == 0;
      }
      if (answer[kStyleSwitches[0]] == 0 && answer[kStyleSwitches[1]] != 0)
        faults.push_back("the custom layout rewritten in part");
      for (size_t c = 0; c <= headings.size(); ++c) {
        const char* name = GetLoggerSourceColumn(logger_, int(c));
        if (c == headings.size()) {
          if (name) faults.push_back("a column past the last: " + std::string(name));
        } else if (!name || name != headings[c]) {
          faults.push_back("column " + std::to_string(c) + " is " + (name ? name : "null"));
        }
      }
      if (GetLoggerSourceColumn(backdrop_, 0))
        faults.push_back("the backdrop answered as a datalogger");
      if (playingBefore && IsPreviewPlaying() == 1) ++roundsDuringPreview;
      if (faults.size() > 20) break;  // enough to tell what is wrong
    }
  });

  const int started =
      PlayPreview("00:00:00.00", "00:00:02.00", kWidth, kHeight, 0, 25, 0, 44100, 0);
  const int result = started == 0 ? rendertest::WaitForRender() : -1;
  stop = true;
  asker.join();

  EXPECT_EQ(started, 0);
  EXPECT_EQ(result, 0);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  EXPECT_GT(roundsDuringPreview.load(), 0) << "no question was asked while the preview ran";
  EXPECT_GT(capture.frames().size(), 1u) << "no frame after the black start picture";
  // The render thread's prepare rewrote the custom entry from the options.
  EXPECT_EQ(LoggerGetLayoutParam(255, kDialStyle), 0);
  EXPECT_EQ(LoggerGetLayoutParam(255, kSharedLapPlace), 0);
}

// While a render holds the open-file table, the names come from a reading
// of the file's own, kept for the next column: a file rewritten meanwhile
// is read again.
TEST_F(LoggerSourceRender, ColumnsDuringARenderFollowTheFileOnDisk) {
  rendertest::FrameCapture capture;
  VlFrameSink sink = capture.sink();
  ASSERT_EQ(SetPreviewArea(&sink, kWidth, kHeight), 0);
  ASSERT_EQ(PlayPreview("00:00:00.00", "00:00:05.00", kWidth, kHeight, 0, 25, 0, 44100, 0), 0);
  auto column = [&](int c) {
    const char* name = GetLoggerSourceColumn(logger_, c);
    return std::string(name ? name : "(null)");
  };
  EXPECT_EQ(column(0), racelog::Headings()[0]);
  EXPECT_EQ(column(1), racelog::Headings()[1]);
  vltest::WriteFile(logPath_, "Elapsed Time,Speed (mph)\n0,10\n1,20\n");
  EXPECT_EQ(column(0), "Elapsed Time");
  EXPECT_EQ(column(1), "Speed (mph)");
  EXPECT_EQ(column(2), "(null)");
  const bool stillPlaying = IsPreviewPlaying() == 1;
  StopPlayback();
  rendertest::WaitForRender();
  EXPECT_TRUE(stillPlaying) << "the render ended before the questions: they did not test it";
}

}  // namespace
