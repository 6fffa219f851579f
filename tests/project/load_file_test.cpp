// Loading whole files: cut short anywhere, imported and undone, refused
// when not a regular file, texts without a terminator, media names made
// absolute against the project's folder, missing media reported, and a
// save, load and save giving back the same bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/core/model_names.h"
#include "engine/session/project_save.h"
#include "tests/project/load_fixture.h"
#include "tests/support/engine_messages.h"

namespace loadtest {
namespace {

// Magic, release, four record sizes and the flag count.
constexpr size_t kHeaderBytes = 28;

TEST_F(LoadTest, EveryCutGivesTheCodeOfItsItemAndAnEmptyProject) {
  auto small = SmallProject();
  const ProjectBytes file = Build(*small);
  const std::string& bytes = file.bytes();
  const std::string path = Save(bytes);
  EXPECT_EQ(LoadProject(path.c_str(), 0), 0);
  // Shortest last: the file is only ever cut further.
  for (size_t length = bytes.size(); length-- > 0;) {
    SCOPED_TRACE(length);
    ASSERT_EQ(::truncate(path.c_str(), off_t(length)), 0);
    ASSERT_EQ(LoadProject(path.c_str(), 0), file.codeAt(length));
    ASSERT_NO_FATAL_FAILURE(ExpectNewProject());
    ASSERT_EQ(vl::SavedModel().positionCount, vl::kBuiltinPositionCount);
  }
  EXPECT_EQ(file.codeAt(3), -2);
  EXPECT_EQ(file.codeAt(bytes.size() - 1), -30);
}

TEST_F(LoadTest, EveryCutOfAnImportKeepsTheOldPositions) {
  auto small = SmallProject();
  ASSERT_EQ(AddSource("Kept"), 0);
  const std::string before = PositionNames();
  const ProjectBytes file = Build(*small);
  // Past the positions an import reads nothing more.
  const size_t positionsEnd = kHeaderBytes + 1 + 5 * 84;
  const std::string path = Save(file.bytes().substr(0, positionsEnd));
  for (size_t length = positionsEnd; length-- > 0;) {
    SCOPED_TRACE(length);
    ASSERT_EQ(::truncate(path.c_str(), off_t(length)), 0);
    ASSERT_EQ(LoadProject(path.c_str(), 1), file.codeAt(length));
    ASSERT_EQ(PositionNames(), before);
    ASSERT_EQ(vl::Model().sourceCount, 1);
  }
  EXPECT_EQ(Load(file.bytes().substr(0, positionsEnd), 1), 0);
  EXPECT_EQ(vl::Model().positionCount, 5);
}

TEST_F(LoadTest, ImportReplacesOnlyPositionsAndUndoBringsThemBack) {
  ASSERT_EQ(AddSource("Kept"), 0);
  ASSERT_EQ(AddEvent("0:00:05.00"), 0);
  const std::string before = PositionNames();
  auto small = SmallProject();
  ASSERT_EQ(Load(Write(*small), 1), 0);
  EXPECT_EQ(PositionNames(), "# DISABLED;_Audio Only;_Hidden;_Full;Left half;");
  EXPECT_EQ(vl::Model().sourceCount, 1);
  EXPECT_STREQ(vl::Model().sourceInfo[0].name, "Kept");
  EXPECT_EQ(vl::Model().eventCount, 1);
  Undo();
  EXPECT_EQ(PositionNames(), before);
  Undo();
  EXPECT_EQ(vl::Model().positionCount, 5);
}

TEST_F(LoadTest, FailedImportLeavesThePositionsAsTheyWere) {
  ASSERT_EQ(AddPosition("Mine"), 0);
  const std::string before = PositionNames();
  auto small = SmallProject();
  std::string bytes = Write(*small);
  bytes.resize(kHeaderBytes + 1 + 3 * 84 + 10);  // inside the fourth position
  vltest::LogTail log;
  ASSERT_EQ(Load(bytes, 1), -14);
  EXPECT_EQ(PositionNames(), before);
  EXPECT_TRUE(log.has("LoadProject() failed with code -14"));
}

TEST_F(LoadTest, OnlyRegularFilesAreRead) {
  const std::string fifo = vltest::TestDir() + "/pipe.VLP";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LoadProject(fifo.c_str(), 0), -1);
  EXPECT_EQ(LoadProject(fifo.c_str(), 1), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(LoadProject(vltest::TestDir().c_str(), 0), -1);
  EXPECT_EQ(LoadProject((vltest::TestDir() + "/none.VLP").c_str(), 0), -1);
  EXPECT_EQ(LoadProject(nullptr, 0), -1);
  ExpectNewProject();
  ::unlink(fifo.c_str());
}

TEST_F(LoadTest, TextsWithoutTerminatorAreCutToTheirField) {
  auto m = SmallProject();
  std::memset(m->positions[4].name, 'P', sizeof m->positions[4].name);
  std::memset(m->sourceInfo[0].name, 'S', sizeof m->sourceInfo[0].name);
  std::memset(m->sourceInfo[1].fileName, 'F', sizeof m->sourceInfo[1].fileName);
  std::memset(m->events[1].name, '9', sizeof m->events[1].name);
  std::memset(m->events[1].actions[1].name, 'A', sizeof m->events[1].actions[1].name);
  std::memset(m->sourceParams[0].loggerConf.TimeCol, 'T', sizeof m->sourceParams[0].loggerConf.TimeCol);
  ASSERT_EQ(Load(Write(*m)), 0);
  const vl::ModelTables& got = vl::Model();
  EXPECT_EQ(std::string(got.positions[4].name), std::string(63, 'P'));
  EXPECT_EQ(std::string(got.sourceInfo[0].name), std::string(63, 'S'));
  EXPECT_EQ(std::string(got.sourceInfo[1].fileName), std::string(1023, 'F'));
  EXPECT_EQ(std::string(got.events[1].name), std::string(15, '9'));
  EXPECT_EQ(std::string(got.events[1].actions[1].name), std::string(63, 'A'));
  // Column names are read as stored: the next field follows without a gap.
  EXPECT_EQ(got.sourceParams[0].loggerConf.TimeCol[63], 'T');
}

TEST_F(LoadTest, RelativeMediaNamesCountFromTheProjectsFolder) {
  auto m = SmallProject();
  vl::StoreFieldText(m->sourceInfo[0].fileName, "media/lap.mp4");
  m->sourceInfo[0].relativePath = 1;
  const std::string folder = vltest::MakeTempSubdir("moved");
  const std::string path = folder + "/race.VLP";
  vltest::WriteFile(path, Write(*m));
  vltest::LogTail log;
  ASSERT_EQ(LoadProject(path.c_str(), 0), 0);
  const std::string expected = folder + "/media/lap.mp4";
  EXPECT_EQ(vl::FieldText(vl::Model().sourceInfo[0].fileName), expected);
  // Missing media are reported and keep their name.
  EXPECT_TRUE(log.has("File not found or not supported: '" + expected + "'"));
  EXPECT_TRUE(log.has("This media source (Onboard) will be ignored"));
  EXPECT_STREQ(vl::Model().sourceInfo[1].fileName, "*LB*");
}

TEST_F(LoadTest, NormalLoadLeavesTheUndoPointEqualToTheProject) {
  auto small = SmallProject();
  ASSERT_EQ(Load(Write(*small)), 0);
  Undo();
  EXPECT_EQ(vl::Model().positionCount, 5);
  EXPECT_EQ(vl::Model().eventCount, 2);
  EXPECT_STREQ(vl::Model().events[1].actions[1].name, "Fade");
}

TEST_F(LoadTest, SaveLoadSaveGivesTheSameBytes) {
  auto small = SmallProject();
  ASSERT_EQ(Load(Write(*small)), 0);
  const std::string first = vltest::TestDir() + "/first.VLP";
  const std::string second = vltest::TestDir() + "/second.VLP";
  ASSERT_EQ(SaveProject(first.c_str()), 0);
  ASSERT_EQ(LoadProject(first.c_str(), 0), 0);
  ASSERT_EQ(SaveProject(second.c_str()), 0);
  const std::string a = vltest::ReadFile(first), b = vltest::ReadFile(second);
  EXPECT_GT(a.size(), kHeaderBytes);
  EXPECT_TRUE(a == b) << "saved " << a.size() << " bytes, then " << b.size();
  EXPECT_EQ(a, Write(vl::Model())) << "the reader's layout differs from the writer's";
}

}  // namespace
}  // namespace loadtest
