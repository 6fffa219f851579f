#include "engine/media/backend_loader.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "tests/media/media_fixtures.h"

namespace {

using mediatest::Control;
using mediatest::LogTail;
using mediatest::Matching;
using mediatest::MediaLayer;
using mediatest::MessageCapture;
using mediatest::Modules;
using testing::ElementsAre;

// True while the module at path is mapped into the process.
bool Mapped(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

TEST(BackendLoader, LoadsAllThreeInOrderAndReportsThem) {
  MessageCapture messages;
  LogTail log;
  MediaLayer layer;
  EXPECT_NE(vl::WindowsMedia(), nullptr);
  EXPECT_NE(vl::QuickTime(), nullptr);
  EXPECT_NE(vl::DirectShow(), nullptr);
  EXPECT_EQ(MediaLibraryStatus(), 7);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_THAT(layer.calls(), ElementsAre("WM9 Init", "QT Init", "DS Init"));
  EXPECT_TRUE(log.has("\"Windows Media support enabled\""));
  EXPECT_TRUE(log.has("\"QuickTime support enabled\""));
  EXPECT_TRUE(log.has("\"DirectShow support enabled\""));
  EXPECT_TRUE(Mapped(layer.dir() + "/VLQT.so"));

  vl::VideoFileEnd();
  // Unloaded in reverse order, each after its End returned.
  EXPECT_THAT(layer.calls(), ElementsAre("WM9 Init", "QT Init", "DS Init", "DS End", "DS unloaded",
                                         "QT End", "QT unloaded", "WM9 End", "WM9 unloaded"));
  EXPECT_EQ(MediaLibraryStatus(), 0);
  EXPECT_EQ(vl::QuickTime(), nullptr);
  EXPECT_FALSE(Mapped(layer.dir() + "/VLQT.so"));
}

TEST(BackendLoader, NestedStartsOnlyCountUntilTheLastEnd) {
  MediaLayer layer;
  EXPECT_EQ(vl::VideoFileInit(), 0);
  EXPECT_EQ(vl::MediaInitCount(), 2);
  vl::VideoFileEnd();
  EXPECT_EQ(vl::MediaInitCount(), 1);
  EXPECT_EQ(MediaLibraryStatus(), 7);
  EXPECT_THAT(layer.calls(), ElementsAre("WM9 Init", "QT Init", "DS Init"));  // loaded once
  vl::VideoFileEnd();
  EXPECT_EQ(vl::MediaInitCount(), 0);
  EXPECT_EQ(MediaLibraryStatus(), 0);
  EXPECT_EQ(Matching(layer.calls(), "DS End").size(), 1u);
  vl::VideoFileEnd();  // unbalanced end: nothing to do
  EXPECT_EQ(Matching(layer.calls(), "DS End").size(), 1u);
}

TEST(BackendLoader, AMissingModuleDisablesOnlyItsKind) {
  struct Case {
    Modules modules;
    int status;
    const char* box;
  } cases[] = {
      {{"complete", nullptr, "complete"}, 0b101,
       "Could not load VLQT.so! QuickTime support will not be available. You may need to "
       "re-install the program."},
      {{nullptr, "complete", "complete"}, 0b110,
       "Could not load VLWM9.so! Windows Media support will not be fully available. You may need "
       "to re-install this program."},
      {{"complete", "complete", nullptr}, 0b011,
       "Could not load VLDS.so! DirectShow codec support will not be available."},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    LogTail log;
    MediaLayer layer(c.modules);
    EXPECT_EQ(MediaLibraryStatus(), c.status);
    ASSERT_EQ(messages.boxes.size(), 1u) << c.box;
    EXPECT_EQ(messages.boxes[0].first, VL_LOG_ERROR);
    EXPECT_EQ(messages.boxes[0].second, c.box);
    // The run log also keeps the loader's own reason.
    EXPECT_TRUE(log.has("failed: " + layer.dir() + "/")) << log.text();
  }
}

TEST(BackendLoader, AMissingFunctionReleasesTheModuleAfterItsEnd) {
  struct Case {
    Modules modules;
    const char* tag;
    int status;
    const char* box;
  } cases[] = {
      {{"incomplete", "complete", "complete"}, "WM9", 0b110,
       "Could not find interface in VLWM9.so! File may be corrupted. Windows Media support will "
       "not be fully available. You may need to re-install this program."},
      {{"complete", "incomplete", "complete"}, "QT", 0b101,
       "Could not find interface in VLQT.so! File may be corrupted. QuickTime support will not be "
       "available. You may need to re-install this program."},
      {{"complete", "complete", "incomplete"}, "DS", 0b011,
       "Could not find interface in VLDS.so! File may be corrupted. DirectShow codec support will "
       "not be available. You may need to re-install this program."},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    MediaLayer layer(c.modules);
    EXPECT_EQ(MediaLibraryStatus(), c.status);
    EXPECT_THAT(messages.texts(), ElementsAre(c.box));
    std::string tag = c.tag;
    // Never initialised; End called, then the module released.
    EXPECT_THAT(Matching(layer.calls(), tag + " "), ElementsAre(tag + " End", tag + " unloaded"));
  }
}

TEST(BackendLoader, AFailingInitIsEndedAndReleased) {
  struct Case {
    const char* tag;
    int status;
    int level;
    const char* message;
  } cases[] = {
      {"WM9", 0b110, VL_LOG_ERROR,
       "Windows Media initialization failed!\nPlease install the FFmpeg libraries (libavformat, "
       "libavcodec) with Windows Media (ASF) support.\nError code: -7"},
      {"QT", 0b101, VL_LOG_FILE,
       "QuickTime initialization failed!\nPlease install the FFmpeg libraries (libavformat, "
       "libavcodec, libswscale, libswresample).\nError code: -7"},
      {"DS", 0b011, VL_LOG_FILE,
       "DirectShow initialization failed!\nIt may be not installed or not a compatible "
       "version.\nError code: -7"},
  };
  for (const Case& c : cases) {
    Control(c.tag, "init=-7");
    MessageCapture messages;
    LogTail log;
    MediaLayer layer;
    EXPECT_EQ(MediaLibraryStatus(), c.status) << c.tag;
    std::string tag = c.tag;
    EXPECT_THAT(Matching(layer.calls(), tag + " "),
                ElementsAre(tag + " Init", tag + " End", tag + " unloaded"));
    if (c.level == VL_LOG_ERROR) {
      EXPECT_THAT(messages.texts(), ElementsAre(c.message));
    } else {
      EXPECT_TRUE(messages.boxes.empty()) << c.tag;
      EXPECT_TRUE(log.has(c.message)) << log.text();
    }
  }
}

TEST(BackendLoader, DirectShowVersionDecidesGeneralUse) {
  struct Case {
    const char* control;
    bool generalUse;
  } cases[] = {
      {"", false},                      // the stand-in's default, 20101029
      {"version=20101029", false},
      {"version=100000000", false},     // must exceed, not reach
      {"version=100000001", true},
      {"version=200000000", true},
  };
  for (const Case& c : cases) {
    Control("DS", c.control);
    MediaLayer layer;
    EXPECT_NE(vl::DirectShow(), nullptr) << c.control;
    EXPECT_EQ(vl::DirectShowInGeneralUse(), c.generalUse) << c.control;
  }
}

TEST(BackendLoader, EngineStartUsesTheLoader) {
  MessageCapture messages;
  MediaLayer layer;  // one start of its own
  vl::VideoFileEnd();
  ASSERT_EQ(InitVL(nullptr), 0);
  EXPECT_EQ(vl::MediaInitCount(), 1);
  EXPECT_EQ(MediaLibraryStatus(), 7);
  EndVL();
  EXPECT_EQ(vl::MediaInitCount(), 0);
  EXPECT_EQ(MediaLibraryStatus(), 0);
}

}  // namespace
