// The open-file table: files kept open between renders and shared with the
// media-information exports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/script/script_files.h"
#include "tests/media/media_fixtures.h"
#include "tests/script/script_fixture.h"

namespace {

using namespace scripttest;
using mediatest::Matching;

std::string Bmp(const std::string& name, int width, int height) {
  mediatest::BmpShape shape;
  shape.width = width;
  shape.height = height;
  return mediatest::WriteTestFile(name, mediatest::MakeBmp(shape));
}

class ScriptFiles : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    vl::SetMediaKindProbe(nullptr);  // the real media layer answers here
    mediatest::Control("QT", "duration=10.5 width=64 height=48");
    layer.clearCalls();
  }
  void TearDown() override {
    ScriptTest::TearDown();  // closes the slots while the modules are loaded
  }
  std::vector<std::string> Opens() const { return Matching(layer.calls(), "QT Open"); }
  std::vector<std::string> Closes() const { return Matching(layer.calls(), "QT Close"); }
  mediatest::MediaLayer layer;
};

TEST_F(ScriptFiles, InformationExportsShareOneKeptHandle) {
  std::string movie = mediatest::MovieFile();
  int width = 0, height = 0;
  EXPECT_EQ(GetMediaFileType(movie.c_str()), 7);
  EXPECT_EQ(GetMediaFileXY(movie.c_str(), &width, &height), 0);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  EXPECT_EQ(GetMediaFileLength(movie.c_str()), 1050);
  EXPECT_EQ(Opens().size(), 1u);
  EXPECT_TRUE(Closes().empty());
  std::string held;
  EXPECT_TRUE(vl::ScriptFileSlotInUse(0, &held));
  EXPECT_EQ(held, movie);
  vl::ScriptFilesReset();  // a new project empties the table
  EXPECT_EQ(Closes().size(), 1u);
  EXPECT_FALSE(vl::ScriptFileSlotInUse(0));
}

TEST_F(ScriptFiles, UnopenableFilesAnswerMinusTwoAndTakeNoSlot) {
  std::string missing = vltest::TestDir() + "/no such file.bmp";
  EXPECT_EQ(GetMediaFileType(missing.c_str()), -2);
  EXPECT_EQ(GetMediaFileLength(missing.c_str()), -2);
  EXPECT_EQ(GetMediaFileType(""), -1);
  EXPECT_FALSE(vl::ScriptFileSlotInUse(0));
}

TEST_F(ScriptFiles, WithoutTheTableTheExportsOpenTheirOwnHandle) {
  std::string movie = mediatest::MovieFile();
  vl::ScriptFilesEnd();
  EXPECT_EQ(GetMediaFileType(movie.c_str()), 7);
  EXPECT_EQ(Opens().size(), 1u);
  EXPECT_EQ(Closes().size(), 1u);
  EXPECT_FALSE(vl::ScriptFileSlotInUse(0));

  vl::ScriptFilesReset();
  vl::SetRenderRunning(true);  // the render thread owns the handles now
  EXPECT_EQ(GetMediaFileLength(movie.c_str()), 1050);
  vl::SetRenderRunning(false);
  EXPECT_EQ(Opens().size(), 2u);
  EXPECT_EQ(Closes().size(), 2u);
  EXPECT_FALSE(vl::ScriptFileSlotInUse(0));
}

TEST_F(ScriptFiles, AFullTableFallsBackToAHandleOfItsOwn) {
  for (int i = 0; i < vl::kScriptFileSlots; ++i) {
    std::string path = Bmp("fill" + std::to_string(i) + ".bmp", 1, 1);
    ASSERT_EQ(GetMediaFileType(path.c_str()), 1) << i;
  }
  std::string movie = mediatest::MovieFile();
  EXPECT_EQ(GetMediaFileType(movie.c_str()), 7);
  EXPECT_EQ(Opens().size(), 1u);
  EXPECT_EQ(Closes().size(), 1u);
}

TEST_F(ScriptFiles, AChangedFileIsOpenedAgain) {
  std::string path = Bmp("changing.bmp", 3, 2);
  int width = 0, height = 0;
  ASSERT_EQ(GetMediaFileXY(path.c_str(), &width, &height), 0);
  EXPECT_EQ(width, 3);
  Bmp("changing.bmp", 5, 4);
  ASSERT_EQ(GetMediaFileXY(path.c_str(), &width, &height), 0);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 4);
  unlink(path.c_str());
  EXPECT_EQ(GetMediaFileType(path.c_str()), -2);
  EXPECT_FALSE(vl::ScriptFileSlotInUse(0));
}

TEST_F(ScriptFiles, RendersReuseTheirFilesAndReleaseTheRest) {
  std::string movie = mediatest::MovieFile();
  std::string still = Bmp("still.bmp", 2, 2);
  std::string two = "Source[A].FileName = " + movie + "\nSource[B].FileName = " + still + "\n@Start\n";
  ASSERT_EQ(OpenText(two), 0);
  vl::CloseScript();
  ASSERT_EQ(OpenText(two), 0);  // a second render: the same handles
  EXPECT_EQ(Opens().size(), 1u);
  EXPECT_TRUE(Closes().empty());
  EXPECT_EQ(vl::ScriptFileSlot(0)->handler, vl::kHandlerQtVideo);
  EXPECT_EQ(vl::ScriptFileSlot(0)->open, 1);
  vl::CloseScript();

  // The first source's file changes: its slot closes and opens the new one;
  // the second source is gone and its slot is released.
  ASSERT_EQ(OpenText("Source[A].FileName = " + still + "\n@Start\n"), 0);
  EXPECT_EQ(Closes().size(), 1u);
  std::string held;
  EXPECT_TRUE(vl::ScriptFileSlotInUse(0, &held));
  EXPECT_EQ(held, still);
  EXPECT_FALSE(vl::ScriptFileSlotInUse(1));
  vl::CloseScript();

  // An empty file name releases the slot too.
  ASSERT_EQ(OpenText("Source[A].FileName =\n@Start\n"), 0);
  EXPECT_FALSE(vl::ScriptFileSlotInUse(0));
  EXPECT_EQ(vl::GetScriptSource(0)->renderOrder, 0);
  EXPECT_EQ(vl::GetScriptSource(0)->volume, 0);
}

TEST_F(ScriptFiles, AFileThatCannotBeOpenedLeavesTheSourceWithoutAFile) {
  Messages messages;
  ASSERT_EQ(OpenText("Source[A].FileName = /nowhere/x.bmp\n@Start\n"), 0);
  EXPECT_EQ(vl::GetScriptSource(0)->fileName, "");
  EXPECT_FALSE(vl::ScriptFileSlotInUse(0));
  EXPECT_TRUE(messages.has("Unable to open media file: '/nowhere/x.bmp'"));  // not quiet
}

TEST_F(ScriptFiles, EngineEndClosesTheTableBeforeTheModulesUnload) {
  ASSERT_EQ(InitVL(nullptr), 0);
  std::string movie = mediatest::MovieFile();
  EXPECT_EQ(GetMediaFileType(movie.c_str()), 7);
  EndVL();
  std::vector<std::string> calls = layer.calls();
  ASSERT_EQ(Closes().size(), 1u);
  // The handle is closed while the module is still loaded.
  size_t close = 0, unloaded = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].rfind("QT Close", 0) == 0) close = i;
    if (calls[i] == "QT unloaded" && unloaded == calls.size()) unloaded = i;
  }
  EXPECT_LT(close, unloaded);
  vl::ScriptFilesReset();
}

// The front end asks while a render thread opens, reuses and releases its
// files: every answer is right and nothing races (make tsan).
TEST_F(ScriptFiles, TwoThreads) {
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(Bmp("t" + std::to_string(i) + ".bmp", i + 1, 2));
  std::atomic<bool> wrong{false};
  std::thread frontEnd([&] {
    for (int round = 0; round < 200; ++round) {
      const std::string& path = paths[size_t(round) % paths.size()];
      int width = 0, height = 0;
      if (GetMediaFileType(path.c_str()) != 1) wrong = true;
      if (GetMediaFileXY(path.c_str(), &width, &height) != 0 ||
          width != int(round % paths.size()) + 1 || height != 2)
        wrong = true;
      if (GetMediaFileLength(path.c_str()) != 0) wrong = true;
    }
  });
  std::thread render([&] {
    for (int round = 0; round < 100; ++round) {
      vl::SetRenderRunning(true);
      for (int slot = 0; slot < 3; ++slot) {
        const std::string& path = paths[size_t(round + slot) % paths.size()];
        vl::VideoFile* vf = vl::ScriptFileSlotOpen(slot, path);
        if (!vf || vf->width != uint32_t((round + slot) % paths.size()) + 1) wrong = true;
      }
      vl::ScriptFileSlotsReleaseFrom(2);
      vl::SetRenderRunning(false);
    }
  });
  frontEnd.join();
  render.join();
  EXPECT_FALSE(wrong.load());
}

// The script file itself: each build replaces whatever lies under the
// script's name with a new file of ours, and never writes through it.
TEST_F(ScriptTest, ABuildReplacesWhatWasPlantedUnderTheScriptName) {
  const std::string path = vl::Engine().scriptPath;
  ASSERT_FALSE(path.empty());
  const std::string victim = vltest::TestDir() + "/script-victim.txt";
  AddNamedSource("S", "/v/a.mp4");
  int volume = 10;
  for (vltest::Plant plant : vltest::kPlants) {
    SCOPED_TRACE(vltest::PlantName(plant));
    vltest::WriteFile(victim, "somebody else's file\n");
    unlink(path.c_str());
    ASSERT_TRUE(vltest::PlantAt(plant, path, victim));
    SetSourceParam(0, VL_PARAM_VOLUME, ++volume);  // a change, so the build writes
    EXPECT_EQ(vl::BuildScript(), 0);
    EXPECT_EQ(vltest::ReadFile(victim), "somebody else's file\n");
    struct stat st{};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));  // never read a planted FIFO
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(vltest::ReadFile(path), ScriptText());
  }
}

}  // namespace
