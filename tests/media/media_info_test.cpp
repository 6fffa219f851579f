// The media-information exports the front end calls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/api/velmora.h"
#include "tests/media/media_fixtures.h"

namespace {

using namespace mediatest;

TEST(MediaInfo, BitmapsAnswerWithoutAnyBackend) {
  MediaLayer layer(Modules{nullptr, nullptr, nullptr});
  BmpShape shape;
  shape.width = 5;
  shape.height = 3;
  shape.bits = 32;
  std::string path = WriteTestFile("info.bmp", MakeBmp(shape));
  EXPECT_EQ(GetMediaFileType(path.c_str()), 1);
  int width = -1, height = -1;
  EXPECT_EQ(GetMediaFileXY(path.c_str(), &width, &height), 0);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(GetMediaFileLength(path.c_str()), 0);
}

TEST(MediaInfo, BackendFilesReportKindSizeAndLength) {
  struct Case {
    std::string qt;
    int kind;
    int length;
  } cases[] = {
      {"duration=10.5 width=64 height=48", 7, 1050},
      {"duration=0.125", 7, 12},   // 12.5 hundredths: halves to even
      {"duration=0.135", 7, 14},
      {"duration=3 video=0", 8, 300},
      {"duration=0", 9, 0},
  };
  for (const Case& c : cases) {
    Control("QT", c.qt);
    MediaLayer layer;
    std::string path = MovieFile();
    EXPECT_EQ(GetMediaFileType(path.c_str()), c.kind) << c.qt;
    EXPECT_EQ(GetMediaFileLength(path.c_str()), c.length) << c.qt;
    int width = 0, height = 0;
    EXPECT_EQ(GetMediaFileXY(path.c_str(), &width, &height), 0);
    if (c.qt.find("width=64") != std::string::npos) {
      EXPECT_EQ(width, 64);
      EXPECT_EQ(height, 48);
    }
  }
}

TEST(MediaInfo, EmptyAndUnopenablePathsAreQuiet) {
  MediaLayer layer;
  MessageCapture messages;
  Control("WM9", "open=-3");
  Control("QT", "open=-3");
  int width = 0, height = 0;
  EXPECT_EQ(GetMediaFileType(""), -1);
  EXPECT_EQ(GetMediaFileType(nullptr), -1);
  EXPECT_EQ(GetMediaFileXY("", &width, &height), -1);
  EXPECT_EQ(GetMediaFileLength(nullptr), -1);
  std::string fifo = vltest::TestDir() + "/info.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path :
       {vltest::TestDir() + "/missing.mov", fifo, std::string("/dev/zero"), vltest::TestDir(),
        UnknownFile()}) {
    EXPECT_EQ(GetMediaFileType(path.c_str()), -2) << path;
    EXPECT_EQ(GetMediaFileXY(path.c_str(), &width, &height), -2) << path;
    EXPECT_EQ(GetMediaFileLength(path.c_str()), -2) << path;
  }
  EXPECT_TRUE(messages.boxes.empty());
  unlink(fifo.c_str());
}

TEST(MediaInfo, EachAnswerReleasesItsHandle) {
  MediaLayer layer;
  layer.clearCalls();
  std::string path = MovieFile();
  EXPECT_EQ(GetMediaFileType(path.c_str()), 7);
  EXPECT_EQ(GetMediaFileLength(path.c_str()), 1000);
  EXPECT_EQ(Matching(layer.calls(), "QT Open").size(), 2u);
  EXPECT_EQ(Matching(layer.calls(), "QT Close").size(), 2u);
}

}  // namespace
