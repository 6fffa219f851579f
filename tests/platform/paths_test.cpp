#include "engine/platform/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/test_env.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st{};
  lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

struct EnvOverride {
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) saved_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvOverride() { had_ ? setenv(name_, saved_.c_str(), 1) : unsetenv(name_); }
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

}  // namespace

TEST(PrivateTempDir, CandidateFollowsRuntimeDirThenTmpdir) {
  EnvOverride runtime("XDG_RUNTIME_DIR", "/run/user/1234/");
  EXPECT_EQ(vl::PrivateTempDirCandidate(), "/run/user/1234/velmora");
  EnvOverride noRuntime("XDG_RUNTIME_DIR", nullptr);
  EnvOverride tmp("TMPDIR", "/var/tmp");
  EXPECT_EQ(vl::PrivateTempDirCandidate(), "/var/tmp/velmora-" + std::to_string(geteuid()));
  EnvOverride noTmp("TMPDIR", nullptr);
  EXPECT_EQ(vl::PrivateTempDirCandidate(), "/tmp/velmora-" + std::to_string(geteuid()));
}

TEST(PrivateTempDir, CreatesMode0700AndTightensOurOwnFolder) {
  std::string base = vltest::MakeTempSubdir("private");
  std::string dir = base + "/velmora";
  std::string error;
  ASSERT_TRUE(vl::EnsurePrivateDir(dir, geteuid(), &error)) << error;
  EXPECT_EQ(ModeOf(dir), 0700u);
  chmod(dir.c_str(), 0755);
  ASSERT_TRUE(vl::EnsurePrivateDir(dir, geteuid(), &error)) << error;
  EXPECT_EQ(ModeOf(dir), 0700u);
}

TEST(PrivateTempDir, RefusesSymlinksFilesOtherUsersAndRelativePaths) {
  std::string base = vltest::MakeTempSubdir("hostile");
  std::string target = base + "/target";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  std::string link = base + "/link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  std::string file = base + "/file";
  vltest::WriteFile(file, "x");

  std::string error;
  EXPECT_FALSE(vl::EnsurePrivateDir(link, geteuid(), &error));
  EXPECT_NE(error.find("symlink"), std::string::npos) << error;
  EXPECT_FALSE(vl::EnsurePrivateDir(file, geteuid(), &error));
  // A folder that exists but belongs to someone else (as seen by that user).
  EXPECT_FALSE(vl::EnsurePrivateDir(target, geteuid() + 1, &error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
  EXPECT_FALSE(vl::EnsurePrivateDir("relative/velmora", geteuid(), &error));
}

TEST(PrivateTempDir, ResolveUsesTheCandidateAndFailsCleanlyOnAPlantedLink) {
  std::string base = vltest::MakeTempSubdir("resolve");
  EnvOverride runtime("XDG_RUNTIME_DIR", base.c_str());
  std::string error;
  EXPECT_EQ(vl::ResolvePrivateTempDir(&error), base + "/velmora");

  std::string planted = vltest::MakeTempSubdir("planted");
  ASSERT_EQ(symlink("/tmp", (planted + "/velmora").c_str()), 0);
  EnvOverride hostile("XDG_RUNTIME_DIR", planted.c_str());
  EXPECT_EQ(vl::ResolvePrivateTempDir(&error), "");
  EXPECT_FALSE(error.empty());
}

TEST(PrivateFile, NeverFollowsASymlink) {
  std::string dir = vltest::MakeTempSubdir("nofollow");
  std::string victim = dir + "/victim";
  vltest::WriteFile(victim, "keep me");
  std::string log = dir + "/VL-log.csv";
  ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
  EXPECT_LT(vl::OpenPrivateFile(log, O_WRONLY | O_CREAT | O_TRUNC), 0);
  EXPECT_EQ(vltest::ReadFile(victim), "keep me");

  std::string fresh = dir + "/fresh";
  int fd = vl::OpenPrivateFile(fresh, O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(ModeOf(fresh), 0600u);
}

TEST(Paths, ExecutableAndModuleFolder) {
  std::string exe = vl::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe[0], '/');
  EXPECT_EQ(access(exe.c_str(), X_OK), 0);
  // Linked into the test program, the engine's folder is the program's.
  EXPECT_EQ(vl::EngineModuleDirectory(), exe.substr(0, exe.rfind('/')));
}
