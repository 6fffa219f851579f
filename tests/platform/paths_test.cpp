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

TEST(PrivateTempDir, ResolveUsesTheUsualFolderWhenItIsSafe) {
  std::string base = vltest::MakeTempSubdir("resolve");
  EnvOverride runtime("XDG_RUNTIME_DIR", base.c_str());
  vl::PrivateTempDir dir = vl::ResolvePrivateTempDir();
  EXPECT_EQ(dir.path, base + "/velmora");
  EXPECT_FALSE(dir.fresh);
}

// What any local user can plant at /tmp/velmora-<uid> when XDG_RUNTIME_DIR
// is unset. An unsafe folder gives way to a fresh one beside it; a folder of
// ours that was only opened up is closed again and used.
TEST(PrivateTempDir, HostileFolderStates) {
  enum class Plant { kSymlink, kFile, kOtherUsersFolder, kLooseFolder };
  struct Case {
    const char* name;
    Plant plant;
    bool fresh;
    const char* why;
  } cases[] = {
      {"symlink", Plant::kSymlink, true, "symlink"},
      {"file", Plant::kFile, true, "not a folder"},
      {"other-user", Plant::kOtherUsersFolder, true, "another user"},
      {"loose", Plant::kLooseFolder, false, ""},
  };
  EnvOverride noRuntime("XDG_RUNTIME_DIR", nullptr);
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.plant == Plant::kOtherUsersFolder && !root) continue;
    std::string base = vltest::MakeTempSubdir(std::string("hostile-") + c.name);
    EnvOverride tmp("TMPDIR", base.c_str());
    std::string usual = base + "/velmora-" + std::to_string(geteuid());
    std::string target = base + "/target";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    switch (c.plant) {
      case Plant::kSymlink: ASSERT_EQ(symlink(target.c_str(), usual.c_str()), 0); break;
      case Plant::kFile: vltest::WriteFile(usual, "planted"); break;
      case Plant::kOtherUsersFolder:
        ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
        ASSERT_EQ(chmod(usual.c_str(), 0777), 0);
        ASSERT_EQ(chown(usual.c_str(), 4242, 4242), 0);
        break;
      case Plant::kLooseFolder:
        ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
        ASSERT_EQ(chmod(usual.c_str(), 0777), 0);
        break;
    }

    vl::PrivateTempDir dir = vl::ResolvePrivateTempDir();
    EXPECT_EQ(dir.fresh, c.fresh);
    EXPECT_NE(dir.refusal.find(c.why), std::string::npos) << dir.refusal;
    if (c.fresh) {
      std::string prefix = usual + "-";
      ASSERT_EQ(dir.path.rfind(prefix, 0), 0u) << dir.path;
      EXPECT_EQ(dir.path.size(), prefix.size() + 6);
    } else {
      EXPECT_EQ(dir.path, usual);
    }
    struct stat st{};
    ASSERT_EQ(lstat(dir.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    if (c.plant == Plant::kOtherUsersFolder) {
      EXPECT_EQ(ModeOf(usual), 0777u);  // not ours to change
    }
    rmdir(dir.path.c_str());
  }
  if (!root) GTEST_SKIP() << "another user's folder needs root to make; the other states were checked";
}

TEST(PrivateTempDir, NoFolderWhenTheBaseIsNotAbsolute) {
  EnvOverride noRuntime("XDG_RUNTIME_DIR", nullptr);
  EnvOverride tmp("TMPDIR", "relative/base");
  vl::PrivateTempDir dir = vl::ResolvePrivateTempDir();
  EXPECT_EQ(dir.path, "");
  EXPECT_NE(dir.refusal.find("absolute"), std::string::npos) << dir.refusal;
}

TEST(PrivateFile, NeverFollowsASymlink) {
  std::string dir = vltest::MakeTempSubdir("nofollow");
  std::string victim = dir + "/victim";
  vltest::WriteFile(victim, "keep me");
  std::string log = dir + "/VL-log-1.csv";
  ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
  EXPECT_LT(vl::OpenPrivateFile(log, O_WRONLY | O_CREAT | O_TRUNC), 0);
  EXPECT_EQ(vltest::ReadFile(victim), "keep me");

  std::string fresh = dir + "/fresh";
  int fd = vl::OpenPrivateFile(fresh, O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(ModeOf(fresh), 0600u);
}

// Reading opens only a regular file of ours with one name; writing makes a
// new file in place of whatever lies under the name, without opening it.
TEST(PrivateFile, PlantedNamesAreRefusedForReadingAndReplacedForWriting) {
  for (vltest::Plant plant : vltest::kPlants) {
    SCOPED_TRACE(vltest::PlantName(plant));
    std::string dir = vltest::MakeTempSubdir(std::string("planted-") + vltest::PlantName(plant));
    std::string victim = dir + "/victim";
    vltest::WriteFile(victim, "keep me");
    std::string path = dir + "/VL-1-00000000.tmp";
    ASSERT_TRUE(vltest::PlantAt(plant, path, victim));
    EXPECT_LT(vl::OpenPrivateFile(path, O_RDONLY), 0);  // returns at once for a FIFO
    EXPECT_LT(vl::CreatePrivateFile(path), 0);          // the name is taken...
    int fd = vl::ReplacePrivateFile(path);              // ...until replaced
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "ours", 4), 4);
    close(fd);
    EXPECT_EQ(vltest::ReadFile(victim), "keep me");
    struct stat st{};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fd = vl::OpenPrivateFile(path, O_RDONLY);
    EXPECT_GE(fd, 0);
    close(fd);
  }
}

TEST(Paths, ExecutableAndModuleFolder) {
  std::string exe = vl::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe[0], '/');
  EXPECT_EQ(access(exe.c_str(), X_OK), 0);
  // Linked into the test program, the engine's folder is the program's.
  EXPECT_EQ(vl::EngineModuleDirectory(), exe.substr(0, exe.rfind('/')));
}
