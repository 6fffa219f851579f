#include "engine/session/lifecycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/media/backend_loader.h"
#include "engine/core/run_files.h"
#include "engine/core/runlog.h"
#include "engine/core/tangents.h"
#include "engine/platform/paths.h"
#include "tests/support/test_env.h"

using testing::HasSubstr;

namespace {

bool LogContains(const std::string& text) {
  return vltest::ReadFile(vl::Engine().logPath).find(text) != std::string::npos;
}

// Stages that record what ran, for the stage runner.
std::vector<std::string> g_calls;
int g_failAt = -1;

template <int N>
int FakeStart() {
  g_calls.push_back("start" + std::to_string(N));
  return N == g_failAt ? -1 : 0;
}
template <int N>
void FakeStop() {
  g_calls.push_back("stop" + std::to_string(N));
}

const vl::EngineStage kFakeStages[] = {
    {"zero", FakeStart<0>, FakeStop<0>, -10},
    {"one", FakeStart<1>, nullptr, -11},
    {"two", FakeStart<2>, FakeStop<2>, 0},  // its failure does not stop the start
    {"three", FakeStart<3>, FakeStop<3>, -13},
    {"four", FakeStart<4>, FakeStop<4>, -14},
};

}  // namespace

TEST(EngineStages, FailureUndoesStartedStagesInReverse) {
  struct Case {
    int failAt;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {-1, 0, {"start0", "start1", "start2", "start3", "start4"}},
      {0, -10, {"start0"}},
      {2, 0, {"start0", "start1", "start2", "start3", "start4"}},
      {3, -13, {"start0", "start1", "start2", "start3", "stop2", "stop0"}},
      {4, -14, {"start0", "start1", "start2", "start3", "start4", "stop3", "stop2", "stop0"}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    g_failAt = c.failAt;
    EXPECT_EQ(vl::RunEngineStages(kFakeStages, std::size(kFakeStages)), c.result) << c.failAt;
    EXPECT_EQ(g_calls, c.calls) << c.failAt;
  }
}

TEST(Lifecycle, InitEndCycleIsRepeatableAndIdempotent) {
  EndVL();  // not started: does nothing
  EXPECT_FALSE(vl::EngineInitialised());
  int owner = 0, otherOwner = 0;
  ASSERT_EQ(InitVL(&owner), 0);
  EXPECT_TRUE(vl::EngineInitialised());
  EXPECT_EQ(vl::OwnerWindow(), &owner);
  EXPECT_EQ(InitVL(&otherOwner), 0);  // second call only stores the owner
  EXPECT_EQ(vl::OwnerWindow(), &otherOwner);
  EndVL();
  EXPECT_FALSE(vl::EngineInitialised());
  EndVL();
  ASSERT_EQ(InitVL(nullptr), 0);
  EndVL();
}

TEST(Lifecycle, InitLogsTheSystemAndBuildsTheTangentTable) {
  ASSERT_EQ(InitVL(nullptr), 0);
  EXPECT_TRUE(LogContains(",,\"Linux 64-bit version ")) << vltest::ReadFile(vl::Engine().logPath);
  EXPECT_TRUE(LogContains(",,\"CPU Count: "));
  EXPECT_DOUBLE_EQ(vl::DegreeTangents()[0], 0.0);
  EXPECT_NEAR(vl::DegreeTangents()[45], 1.0, 1e-6);
  EXPECT_NEAR(vl::DegreeTangents()[135], -1.0, 1e-6);
  EndVL();
}

TEST(Lifecycle, StatusExports) {
  EXPECT_STREQ(GetAppVersion(), "1.7.1");
  EXPECT_EQ(MediaLibraryStatus(), 0);
  vl::SetMediaLibraryStatus(0b1010);  // only the three backend bits exist
  EXPECT_EQ(MediaLibraryStatus(), 0b010);
  vl::SetMediaLibraryStatus(0);
}

TEST(LibraryLoad, PathsLiveInThePrivateFolderAndAreLogged) {
  const vl::EngineInfo& info = vl::Engine();
  std::string expectedDir = vltest::TestDir() + "/velmora-" + std::to_string(geteuid());
  std::string pid = std::to_string(getpid());
  EXPECT_EQ(info.tempDirectory, expectedDir);
  struct stat st{};
  ASSERT_EQ(lstat(expectedDir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(info.logPath, expectedDir + "/VL-log-" + pid + ".csv");
  // The script file is made at the start, by this process alone, for it alone.
  EXPECT_EQ(vl::PidOfScriptName(info.scriptPath.substr(expectedDir.size() + 1)), getpid())
      << info.scriptPath;
  ASSERT_EQ(lstat(info.scriptPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_TRUE(LogContains(",,\"Executable: '" + vl::ExecutablePath() + "'\""));
  EXPECT_TRUE(LogContains(",,\"App Name: 'Velmora' Ver: '1.7.1' Release: 20110215\""));
  EXPECT_TRUE(LogContains(",,\"Script file: '" + info.scriptPath + "'\""));
}

TEST(LibraryLoad, InstanceIdsOfRunningProcessesDiffer) {
  // Whatever the random bits, two pids give two IDs, and the pid can be read back.
  for (uint32_t bits : {0u, 0x3FFu, 0xFFFFFFFFu}) {
    EXPECT_NE(vl::MakeInstanceId(4000, bits), vl::MakeInstanceId(4001, bits));
    EXPECT_EQ(vl::MakeInstanceId(4194303, bits) & 0x3FFFFF, 4194303u);
  }
  EXPECT_NE(vl::MakeInstanceId(4000, 1), vl::MakeInstanceId(4000, 2));
  EXPECT_EQ(vl::Engine().instanceId & 0x3FFFFF, uint32_t(getpid()));
}

TEST(LibraryLoad, RunFileNamesCarryThePid) {
  EXPECT_EQ(vl::ScriptFileName(1234, 0x1A2B), "VL-1234-00001A2B.tmp");
  EXPECT_EQ(vl::LogFileName(1234), "VL-log-1234.csv");
  struct Case {
    const char* name;
    pid_t script;
    pid_t log;
  } cases[] = {
      {"VL-1234-00001A2B.tmp", 1234, 0},
      {"VL-log-1234.csv", 0, 1234},
      {"VL-1234-00001a2b.tmp", 0, 0},  // only what we write
      {"VL-1234-1A2B.tmp", 0, 0},
      {"VL-00001A2B.tmp", 0, 0},
      {"VL-0123-00001A2B.tmp", 0, 0},
      {"VL--00001A2B.tmp", 0, 0},
      {"VL-99999999999-00001A2B.tmp", 0, 0},
      {"VL-1234-00001A2B.tmp.bak", 0, 0},
      {"VL-log-12x4.csv", 0, 0},
      {"VL-log-.csv", 0, 0},
      {"VL-log.csv", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vl::PidOfScriptName(c.name), c.script) << c.name;
    EXPECT_EQ(vl::PidOfLogName(c.name), c.log) << c.name;
  }
}

TEST(LibraryLoad, ATakenScriptNameIsLeftAloneForAnotherOne) {
  std::string dir = vltest::MakeTempSubdir("taken-script");
  std::string taken = dir + "/" + vl::ScriptFileName(getpid(), 0xABCD);
  vltest::WriteFile(taken, "someone's");
  std::string made = vl::CreateScriptFile(dir, getpid(), 0xABCD);
  EXPECT_NE(made, taken);
  EXPECT_EQ(vl::PidOfScriptName(made.substr(dir.size() + 1)), getpid()) << made;
  EXPECT_EQ(vltest::ReadFile(taken), "someone's");
  EXPECT_EQ(vltest::ReadFile(made), "");
}

TEST(LibraryLoad, UnloadDeletesTheScriptFileAndReloadStartsAFreshLog) {
  std::string script = vl::Engine().scriptPath;
  vltest::WriteFile(script, "@Start\n");
  vl::EngineUnload();
  EXPECT_NE(access(script.c_str(), F_OK), 0);
  EXPECT_FALSE(vl::RunLogIsOpen());
  vl::EngineUnload();  // again: nothing to delete, nothing fails

  vl::EngineLoad();
  EXPECT_FALSE(vl::RunLogIsOpen());  // loading opens no file
  EXPECT_EQ(vl::Engine().logPath, "");
  vl::StartRunFiles();
  ASSERT_TRUE(vl::RunLogIsOpen());
  std::vector<std::string> lines = vltest::ReadLines(vl::Engine().logPath);
  ASSERT_EQ(lines.size(), 4u);  // header and the three start lines
  EXPECT_EQ(lines[0], "Instance ID,Timestamp,Type,Message");
  EXPECT_THAT(lines[3], HasSubstr("Script file: '"));
}
