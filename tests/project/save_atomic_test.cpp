#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "engine/api/velmora.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/engine_messages.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.insert(entry->d_name);
    closedir(dir);
  }
  return names;
}

using vltest::FileSizeLimit;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A project folder with a previous project file in it. A save that fails
// must leave that file byte for byte and no hidden file beside it.
class AtomicSave : public vltest::NewProjectTest {
 protected:
  void SetUp() override {
    NewProjectTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = vltest::MakeTempSubdir(std::string("atomic-") + info->name());
    project = folder + "/race.vlp";
  }
  void TearDown() override {
    if (mounted_) umount2(folder.c_str(), MNT_DETACH);
    chmod(folder.c_str(), 0755);
    NewProjectTest::TearDown();
  }

  // A small file system of its own over the folder, so that it can be
  // made read-only or full; false (with the reason) where this process
  // may not mount.
  bool MountSmallFileSystem(std::string* why) {
    if (mount("vl-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      *why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return false;
    }
    mounted_ = true;
    return true;
  }
  void WriteOldProject() { vltest::WriteFile(project, kOldProject); }
  void ExpectOldProjectKept(const std::set<std::string>& others = {}) {
    EXPECT_EQ(vltest::ReadFile(project), kOldProject);
    std::set<std::string> expected = others;
    expected.insert("race.vlp");
    EXPECT_EQ(Entries(folder), expected) << "a hidden file was left";
  }

  static constexpr const char* kOldProject = "VLP1 the previous project, kept whole";
  std::string folder, project;

 private:
  bool mounted_ = false;
};

TEST_F(AtomicSave, AFolderThatCannotBeWrittenGivesMinusOne) {
  std::string why;
  if (geteuid() == 0) {
    // The superuser writes into any folder whatever its mode, but not into
    // a read-only file system.
    if (!MountSmallFileSystem(&why)) GTEST_SKIP() << why;
    WriteOldProject();
    ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  } else {
    WriteOldProject();
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  }
  vltest::LogTail log;
  EXPECT_EQ(SaveProject(project.c_str()), -1);
  ExpectOldProjectKept();
  EXPECT_TRUE(log.has("could not be created")) << log.text();
}

TEST_F(AtomicSave, AFullDiskGivesMinusTwo) {
  if (geteuid() != 0) GTEST_SKIP() << "filling a file system of its own needs mount rights";
  std::string why;
  if (!MountSmallFileSystem(&why)) GTEST_SKIP() << why;
  WriteOldProject();
  // Fill every free block.
  const std::string filler = folder + "/filler";
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  close(fd);
  vltest::LogTail log;
  EXPECT_EQ(SaveProject(project.c_str()), -2);
  ExpectOldProjectKept({"filler"});
  EXPECT_TRUE(log.has("writing '" + project + "' failed")) << log.text();
}

TEST_F(AtomicSave, AWriteThatStopsHalfwayGivesMinusTwo) {
  WriteOldProject();
  {
    // A new project's file is about 1.9 KB: writing stops at 1 KB.
    FileSizeLimit limit(1024);
    EXPECT_EQ(SaveProject(project.c_str()), -2);
  }
  ExpectOldProjectKept();
}

TEST_F(AtomicSave, PathsThatCannotHoldAFileGiveMinusOne) {
  WriteOldProject();
  ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
  const struct {
    const char* what;
    const char* path;
  } cases[] = {
      {"null", nullptr},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SaveProject(c.path), -1);
  }
  const std::string named[] = {folder + "/sub", folder + "/missing/race.vlp", folder + "/"};
  for (const std::string& path : named) {
    SCOPED_TRACE(path);
    EXPECT_EQ(SaveProject(path.c_str()), -1);
  }
  ExpectOldProjectKept({"sub"});
  EXPECT_TRUE(Entries(folder + "/sub").empty());
}

TEST_F(AtomicSave, ReplacingKeepsTheOldModeAndANewFileFollowsTheUmask) {
  const mode_t oldMask = umask(027);
  EXPECT_EQ(SaveProject(project.c_str()), 0);
  EXPECT_EQ(ModeOf(project), 0640u);
  ASSERT_EQ(chmod(project.c_str(), 0604), 0);
  ASSERT_EQ(AddSource("Onboard"), 0);
  const std::string before = vltest::ReadFile(project);
  EXPECT_EQ(SaveProject(project.c_str()), 0);
  umask(oldMask);
  EXPECT_EQ(ModeOf(project), 0604u);
  EXPECT_NE(vltest::ReadFile(project), before);
  EXPECT_EQ(Entries(folder), std::set<std::string>{"race.vlp"});
}

}  // namespace
