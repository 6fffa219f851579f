// A datalogger file as a media source: it opens as kind 6 with a 320 x 240
// overlay as long as its data, follows the range the project uses and a
// changed configuration, and its columns can be listed for the front end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/datalogger/logger_data.h"
#include "engine/media/video_file.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/engine_messages.h"
#include "tests/support/test_env.h"

namespace {

// Ten seconds at 10 Hz: rows at 0.0 to 9.9 s.
std::string WriteLog(const std::string& name) {
  std::string text = "Time,Latitude,Longitude,Speed (mph),Gear\n";
  for (int i = 0; i < 100; ++i)
    text += std::to_string(i / 10) + "." + std::to_string(i % 10) + ",52.0" +
            std::to_string(1000 + i) + ",-1.00" + std::to_string(1000 + i) + ",55,3\n";
  const std::string path = vltest::TestDir() + "/" + name;
  vltest::WriteFile(path, text);
  return path;
}

class LoggerSourceTest : public vltest::NewProjectTest {};

TEST_F(LoggerSourceTest, OpensAsAnOverlayAsLongAsItsData) {
  const std::string path = WriteLog("laps.csv");
  EXPECT_EQ(GetMediaFileType(path.c_str()), 6);
  int width = 0, height = 0;
  EXPECT_EQ(GetMediaFileXY(path.c_str(), &width, &height), 0);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(GetMediaFileLength(path.c_str()), 990);

  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), 0);
  EXPECT_EQ(vf.handler, vl::kHandlerLogger);
  ASSERT_NE(vf.frameFormat, nullptr);
  EXPECT_EQ(vf.frameFormat->size, 40u);
  EXPECT_EQ(vf.frameFormat->width, 320);
  EXPECT_EQ(vf.frameFormat->height, 240);
  EXPECT_EQ(vf.frameFormat->bitCount, 32);
  EXPECT_EQ(vf.frameFormat->sizeImage, 307200u);
  ASSERT_NE(vf.frame, nullptr);
  EXPECT_FLOAT_EQ(vf.length, 9.9f);
  EXPECT_EQ(vf.rangeEnd, vf.length);
  EXPECT_EQ(vl::VideoFileClose(&vf), 0);
  EXPECT_EQ(vf.frame, nullptr);
  EXPECT_EQ(vf.logger.state, nullptr);
}

TEST_F(LoggerSourceTest, AFileWithoutATableDoesNotOpenAndSaysWhy) {
  const std::string path = vltest::TestDir() + "/notes.csv";
  vltest::WriteFile(path, "just some words\nand then some more words\n");
  vltest::LogTail log;
  vl::VideoFile vf{};
  EXPECT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), -99);
  EXPECT_TRUE(log.has("No datalogger data found: '" + path + "'")) << log.text();
  EXPECT_EQ(vf.logger.state, nullptr);
  EXPECT_EQ(GetMediaFileType(path.c_str()), -2);
}

// Every source below is set up in a project with that many sources.
void MakeSources(int count) { ASSERT_EQ(ResetSource(count - 1, 1), 0); }

TEST_F(LoggerSourceTest, FollowsTheProjectsRangeAndAChangedTimeScale) {
  const std::string path = WriteLog("range.csv");
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), 0);
  vl::LoggerData& data = *vf.logger.state;
  EXPECT_EQ(data.rangeStart, 0);
  EXPECT_EQ(data.rangeEnd, 99);
  data.dirty = false;
  vl::VideoFilePrepareRange(&vf, 2.0f, 5.05f);
  EXPECT_EQ(data.rangeStart, 20);
  EXPECT_EQ(data.rangeEnd, 50);
  EXPECT_TRUE(data.dirty);
  data.dirty = false;
  vl::VideoFilePrepareRange(&vf, 2.0f, 5.05f);
  EXPECT_FALSE(data.dirty) << "the same rows need no new prepare";

  // A configuration that reads the time column in half-seconds halves the
  // length; the handle takes it at its next seek.
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.TimeCol, "Time");
  conf.TimeScale = 2;
  vl::LoggerApplySettings(&vf.logger, &conf, nullptr);
  EXPECT_FLOAT_EQ(vf.length, 9.9f);
  vl::VideoFileSeek(&vf, 0);
  EXPECT_FLOAT_EQ(vf.length, 4.95f);
  EXPECT_TRUE(data.dirty);
  EXPECT_EQ(vl::VideoFileClose(&vf), 0);
}

TEST_F(LoggerSourceTest, ColumnNamesOfASource) {
  const std::string path = WriteLog("columns.csv");
  MakeSources(2);
  ASSERT_EQ(SetSourceFileName(0, path.c_str()), 0);
  ASSERT_EQ(SetSourceFileName(1, "/no/such/file.csv"), 0);

  EXPECT_STREQ(GetLoggerSourceColumn(0, 0), "Time");
  EXPECT_STREQ(GetLoggerSourceColumn(0, 3), "Speed (mph)");
  const char* last = GetLoggerSourceColumn(0, 4);
  EXPECT_STREQ(last, "Gear");
  EXPECT_EQ(GetLoggerSourceColumn(0, 5), nullptr);
  EXPECT_EQ(GetLoggerSourceColumn(0, -1), nullptr);
  EXPECT_STREQ(last, "Gear") << "a failed call leaves the last name readable";

  EXPECT_EQ(GetLoggerSourceColumn(2, 0), nullptr);   // no such source
  EXPECT_EQ(GetLoggerSourceColumn(-1, 0), nullptr);
  EXPECT_EQ(GetLoggerSourceColumn(1, 0), nullptr);   // its file is missing
}

TEST_F(LoggerSourceTest, AColumnOfASourceThatIsNotADatalogger) {
  // A 2 x 2 bitmap: a still picture, not a datalogger.
  const unsigned char bmp[] = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0,
      24,  0,   0,  0, 0, 0, 16, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      1,   2,   3,  4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const std::string path = vltest::TestDir() + "/still.bmp";
  vltest::WriteFile(path, std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
  MakeSources(1);
  ASSERT_EQ(SetSourceFileName(0, path.c_str()), 0);
  ASSERT_EQ(GetMediaFileType(path.c_str()), 1);
  EXPECT_EQ(GetLoggerSourceColumn(0, 0), nullptr);
}

TEST_F(LoggerSourceTest, ChoosingALogKeepsItsRatio) {
  const std::string path = WriteLog("ratio.csv");
  MakeSources(1);
  ASSERT_EQ(GetSourceParam(0, VL_PARAM_KEEP_RATIO), 0);
  ASSERT_EQ(SetSourceFileName(0, path.c_str()), 0);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_KEEP_RATIO), 1);
}

// The render thread and the front end reach one source at once: settings
// applied, the range moved and the columns listed, each under the record's
// lock (the thread sanitizer run checks it).
TEST_F(LoggerSourceTest, SettingsRangeAndColumnsFromSeveralThreadsAtOnce) {
  const std::string path = WriteLog("shared.csv");
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), 0);
  vl::LoggerConf conf;
  vl::LoggerConfDefaults(conf);
  std::strcpy(conf.TimeCol, "Time");
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (int i = 0; i < 200; ++i) {
      conf.TimeScale = float(1 + i % 2);
      vl::LoggerApplySettings(&vf.logger, &conf, nullptr);
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < 200; ++i) vl::LoggerSetRange(&vf.logger, float(i % 5), 9.0f);
  });
  threads.emplace_back([&] {
    char name[64];
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(vl::LoggerCopyColumnName(&vf.logger, i % 5, name, sizeof name));
  });
  for (std::thread& t : threads) t.join();
  vl::LoggerApplySettings(&vf.logger, &conf, nullptr);  // TimeScale 2 last
  vl::VideoFileSeek(&vf, 0);
  EXPECT_FLOAT_EQ(vf.length, 4.95f);
  EXPECT_EQ(vl::VideoFileClose(&vf), 0);
}

}  // namespace
