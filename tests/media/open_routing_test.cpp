// Which handler VideoFileOpen chooses for each kind of file, driven by the
// stand-in backends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/media/video_file.h"
#include "tests/media/media_fixtures.h"

namespace {

using namespace mediatest;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr const char* kGeneralUse = "version=200000000";

std::string Bitmap(uint16_t bits) {
  BmpShape shape;
  shape.bits = bits;
  return WriteTestFile("picture" + std::to_string(bits) + ".bmp", MakeBmp(shape));
}

struct RouteCase {
  const char* what;
  std::string path;
  std::string wm, qt, ds;  // stand-in controls
  int result;
  int handler;
  std::vector<std::string> opens;
};

TEST(OpenRouting, EachKindOfFileGoesToItsHandlersInOrder) {
  const std::string fail = "open=-3";
  const std::string dsGeneral = kGeneralUse;
  const RouteCase cases[] = {
      {"unknown: Windows Media", UnknownFile(), "", "", "", 0, 4, {"WM9 Open"}},
      {"unknown: Windows Media audio", UnknownFile(), "video=0", "", "", 0, 5, {"WM9 Open"}},
      {"unknown: then QuickTime", UnknownFile(), fail, "", "", 0, 7, {"WM9 Open", "QT Open"}},
      {"unknown: DirectShow in general use before QuickTime", UnknownFile(), fail, "", dsGeneral,
       0, 11, {"WM9 Open", "DS Open"}},
      {"unknown: DirectShow failing", UnknownFile(), fail, "", dsGeneral + " " + fail, 0, 7,
       {"WM9 Open", "DS Open", "QT Open"}},
      {"unknown: nothing opens it", UnknownFile(), fail, fail, "", -99, -1,
       {"WM9 Open", "QT Open"}},
      {"unknown: DirectShow is not asked twice", UnknownFile(), fail, fail,
       dsGeneral + " " + fail, -99, -1, {"WM9 Open", "DS Open", "QT Open"}},
      {"project file", WriteTestFile("p.vlp", "VLP1" + std::string(40, '\0')), fail, fail, "",
       -99, -1, {"WM9 Open", "QT Open"}},
      {"movie: QuickTime", MovieFile(), "", "", "", 0, 7, {"QT Open"}},
      {"movie: QuickTime audio only", MovieFile(), "", "video=0", "", 0, 8, {"QT Open"}},
      {"movie: QuickTime still", MovieFile(), "", "duration=0.005", "", 0, 9, {"QT Open"}},
      {"movie: DirectShow after QuickTime", MovieFile(), "", fail, dsGeneral, 0, 11,
       {"QT Open", "DS Open"}},
      {"movie: DirectShow only in general use", MovieFile(), "", fail, "", -99, -1, {"QT Open"}},
      {"movie: DirectShow still", MovieFile(), "", fail, dsGeneral + " duration=0", 0, 13,
       {"QT Open", "DS Open"}},
      {"movie: DirectShow audio only", MovieFile(), "", fail, dsGeneral + " video=0", 0, 12,
       {"QT Open", "DS Open"}},
      {"movie: QuickTime still without a picture", MovieFile(), "",
       "duration=0 getframe=-4", dsGeneral, 0, 11, {"QT Open", "DS Open"}},
      {"gif", WriteTestFile("a.gif", "GIF89a" + std::string(40, '\0')), "", "duration=0", "", 0,
       9, {"QT Open"}},
      {"asf", SparseFile("a.wmv", "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9" + std::string(1, '\0') +
                                      "\xAA" + std::string(1, '\0') + "\x62\xCE\x6C", 64),
       "", "", "", 0, 4, {"WM9 Open"}},
      {"bitmap: own reader", Bitmap(24), "", "", "", 0, 1, {}},
      {"8-bit bitmap: QuickTime", Bitmap(8), "", "duration=0", "", 0, 9, {"QT Open"}},
      {"8-bit bitmap: DirectShow in general use", Bitmap(8), "", fail, dsGeneral, 0, 11,
       {"QT Open", "DS Open"}},
      {"datalogger: not yet available", WriteTestFile("lap.csv", std::string(40, 'x')), "", "",
       "", -99, -1, {}},
      {"leaderboard: its own record", "*LB*", "", "", "", 0, 10, {}},
  };
  for (const RouteCase& c : cases) {
    Control("WM9", c.wm);
    Control("QT", c.qt);
    Control("DS", c.ds);
    MediaLayer layer;
    layer.clearCalls();
    vl::VideoFile vf{};
    EXPECT_EQ(vl::VideoFileOpen(&vf, c.path.c_str(), true), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(vf.handler, c.handler) << c.what;
      EXPECT_EQ(vf.open, 1) << c.what;
    }
    std::vector<std::string> calls = layer.calls();
    EXPECT_THAT(Opens(calls), ElementsAreArray(c.opens)) << c.what;
    // Whatever was opened on the way is released (LeakSanitizer checks).
    vl::VideoFileClose(&vf);
  }
}

TEST(OpenRouting, StillsCarryTheirPictureFromTheStart) {
  Control("QT", "duration=0 frame=colour");
  MediaLayer layer;
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, MovieFile().c_str(), true), 0);
  ASSERT_EQ(vf.handler, vl::kHandlerQtStill);
  ASSERT_NE(vf.frame, nullptr);
  EXPECT_EQ(vf.frame, vf.qt.frame);
  EXPECT_EQ(vf.frame[2], 30);
  EXPECT_EQ(vf.width, 8u);
  EXPECT_EQ(vf.height, 4u);
  EXPECT_EQ(vf.frameFormat, &vf.qt.frameHeader);
  vl::VideoFileClose(&vf);
}

TEST(OpenRouting, AStillWithoutItsPictureIsClosedBeforeTheNextHandler) {
  Control("QT", "duration=0 getframe=-4");
  MediaLayer layer;
  vl::VideoFile vf{};
  EXPECT_EQ(vl::VideoFileOpen(&vf, MovieFile().c_str(), true), -99);
  EXPECT_THAT(Matching(layer.calls(), "QT Close"), ElementsAre("QT Close"));
}

TEST(OpenRouting, CommonFieldsComeFromTheLiveRecord) {
  Control("WM9", "duration=10.5 width=16 height=6 bpp=24");
  MediaLayer layer;
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, UnknownFile().c_str(), true), 0);
  EXPECT_EQ(vf.width, 16u);
  EXPECT_EQ(vf.height, 6u);
  EXPECT_FLOAT_EQ(vf.length, 10.5f);
  EXPECT_EQ(vf.rangeStart, 0.0f);
  EXPECT_FLOAT_EQ(vf.rangeEnd, 10.5f);
  EXPECT_EQ(vf.frameFormat->bitCount, 24);
  EXPECT_EQ(vf.audioFormat.samplesPerSec, 44100u);
  EXPECT_EQ(vf.output, 0);
  vl::VideoFileClose(&vf);
}

TEST(OpenRouting, FinalMessageNamesTheMissingModules) {
  struct Case {
    Modules modules;
    const char* box;
  } cases[] = {
      {{"complete", "complete", "complete"}, "Unrecognized or unsupported media type: '%s'"},
      {{nullptr, "complete", "complete"},
       "Please install the Windows Media module VLWM9.so for better media file "
       "compatibility.\nUnable to open media file: '%s'"},
      {{"complete", nullptr, "complete"},
       "Please install the QuickTime module VLQT.so for better media file "
       "compatibility.\nUnable to open media file: '%s'"},
      {{nullptr, nullptr, "complete"},
       "Please install the QuickTime module VLQT.so and the Windows Media module VLWM9.so for "
       "much better media file compatibility.\nUnable to open media file: '%s'"},
      {{nullptr, nullptr, nullptr},
       "Please install the QuickTime module VLQT.so and the Windows Media module VLWM9.so for "
       "much better media file compatibility.\nUnable to open media file: '%s'"},
  };
  const std::string path = UnknownFile();
  for (const Case& c : cases) {
    Control("WM9", "open=-3");
    Control("QT", "open=-3");
    Control("DS", "open=-3 version=200000000");
    MediaLayer layer(c.modules);
    MessageCapture messages;
    vl::VideoFile vf{};
    EXPECT_EQ(vl::VideoFileOpen(&vf, path.c_str(), false), -99);
    std::string expected = c.box;
    expected.replace(expected.find("%s"), 2, path);
    ASSERT_EQ(messages.boxes.size(), 1u) << expected;
    EXPECT_EQ(messages.boxes[0].first, VL_LOG_ERROR);
    EXPECT_EQ(messages.boxes[0].second, expected);
    // Quiet: the same failure, no box.
    EXPECT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), -99);
    EXPECT_EQ(messages.boxes.size(), 1u);
  }
}

TEST(OpenRouting, ArgumentsAndNamesThatCannotBeOpened) {
  MediaLayer layer;
  MessageCapture messages;
  vl::VideoFile vf{};
  EXPECT_EQ(vl::VideoFileOpen(nullptr, "x", false), -1);
  EXPECT_EQ(vl::VideoFileOpen(&vf, nullptr, false), -1);
  EXPECT_EQ(vl::VideoFileOpen(&vf, nullptr, true), -1);
  EXPECT_EQ(vl::VideoFileOpen(&vf, "*XY*", false), -2);
  std::string tiny = WriteTestFile("tiny.avi", "RIFF");
  EXPECT_EQ(vl::VideoFileOpen(&vf, tiny.c_str(), false), -2);
  EXPECT_EQ(vl::VideoFileOpen(&vf, tiny.c_str(), true), -2);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Internal error! Null pointer when opening media file.",
                          "Internal error! Null pointer when opening media file.",
                          "Unable to open media file: '*XY*'",
                          "Unable to open media file: '" + tiny + "'"));
  EXPECT_TRUE(Opens(layer.calls()).empty());
}

TEST(OpenRouting, NonRegularFilesAreRefusedWithoutWaiting) {
  MediaLayer layer;
  MessageCapture messages;
  std::string fifo = vltest::TestDir() + "/media.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), vltest::TestDir()}) {
    vl::VideoFile vf{};
    EXPECT_EQ(vl::VideoFileOpen(&vf, path.c_str(), false), -2) << path;
    EXPECT_EQ(vf.open, 0);
  }
  EXPECT_EQ(messages.boxes.size(), 3u);
  EXPECT_TRUE(Opens(layer.calls()).empty());  // never handed to a backend
  unlink(fifo.c_str());
}

}  // namespace
