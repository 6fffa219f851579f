#include "engine/core/lifecycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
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
  EXPECT_DOUBLE_EQ(vl::g_degreeTangents[0], 0.0);
  EXPECT_NEAR(vl::g_degreeTangents[45], 1.0, 1e-6);
  EXPECT_NEAR(vl::g_degreeTangents[135], -1.0, 1e-6);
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
  EXPECT_EQ(info.tempDirectory, expectedDir);
  struct stat st{};
  ASSERT_EQ(lstat(expectedDir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(info.logPath, expectedDir + "/VL-log.csv");
  EXPECT_EQ(info.scriptPath, expectedDir + "/" + vl::ScriptFileName(info.instanceId));

  EXPECT_TRUE(LogContains(",,\"Executable: '" + vl::ExecutablePath() + "'\""));
  EXPECT_TRUE(LogContains(",,\"App Name: 'Velmora' Ver: '1.7.1' Release: 20110215\""));
  EXPECT_TRUE(LogContains(",,\"Script file: '" + info.scriptPath + "'\""));
}

TEST(LibraryLoad, InstanceIdAndScriptName) {
  EXPECT_EQ(vl::MakeInstanceId(1000, 3), 3000u);
  // The product wraps modulo 2^32, and calendar seconds use their low 32 bits.
  EXPECT_EQ(vl::MakeInstanceId(0x80000000u, 2), 0u);
  EXPECT_EQ(vl::MakeInstanceId(7, (uint64_t(1) << 32) + 5), 35u);
  // Two loads in the same second differ as long as the tick count differs.
  EXPECT_NE(vl::MakeInstanceId(5000, 1297764245), vl::MakeInstanceId(5001, 1297764245));
  EXPECT_EQ(vl::ScriptFileName(0x1A2B), "VL-00001A2B.tmp");
  EXPECT_EQ(vl::ScriptFileName(0xFFFFFFFFu), "VL-FFFFFFFF.tmp");
}

TEST(LibraryLoad, UnloadDeletesTheScriptFileAndReloadStartsAFreshLog) {
  std::string script = vl::Engine().scriptPath;
  vltest::WriteFile(script, "@Start\n");
  vl::EngineUnload();
  EXPECT_NE(access(script.c_str(), F_OK), 0);
  EXPECT_FALSE(vl::RunLogIsOpen());
  vl::EngineUnload();  // again: nothing to delete, nothing fails

  vl::EngineLoad();
  ASSERT_TRUE(vl::RunLogIsOpen());
  std::vector<std::string> lines = vltest::ReadLines(vl::Engine().logPath);
  ASSERT_EQ(lines.size(), 4u);  // header and the three load lines
  EXPECT_EQ(lines[0], "Instance ID,Timestamp,Type,Message");
  EXPECT_THAT(lines[3], HasSubstr("Script file: '"));
}
