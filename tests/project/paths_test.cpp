#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/session/project_paths.h"
#include "tests/support/test_env.h"

namespace {

using vl::ConvertRelativePath;
using vl::kProjectPathBytes;

// A file-name buffer as the project's records hold it: the name, then
// stale bytes that a conversion to relative must not leave behind.
struct PathBuffer {
  explicit PathBuffer(const std::string& name) {
    std::memset(bytes, 'x', sizeof bytes);
    std::memcpy(bytes, name.c_str(), name.size() + 1);
  }
  std::string text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
  char bytes[kProjectPathBytes];
};

struct Case {
  const char* what;
  const char* project;
  const char* name;
  bool toAbsolute;
  const char* expected;
  int result;
};

TEST(ConvertRelativePath, NamesBetweenAbsoluteAndRelativeToTheProjectFolder) {
  const Case cases[] = {
      {"below the folder", "/home/u/race/p.vlp", "/home/u/race/clips/a.avi", false, "clips/a.avi", 1},
      {"in the folder", "/home/u/race/p.vlp", "/home/u/race/a.avi", false, "a.avi", 1},
      {"outside the folder", "/home/u/race/p.vlp", "/mnt/usb/a.avi", false, "/mnt/usb/a.avi", 0},
      {"folder above the project", "/home/u/race/p.vlp", "/home/u/a.avi", false, "/home/u/a.avi", 0},
      {"folder in another case", "/home/u/race/p.vlp", "/home/u/Race/a.avi", false,
       "/home/u/Race/a.avi", 0},
      {"folder name only a prefix", "/a/b/p.vlp", "/a/bc/x.avi", false, "/a/bc/x.avi", 0},
      {"already relative", "/home/u/race/p.vlp", "clips/a.avi", false, "clips/a.avi", 1},
      {"leaderboard to relative", "/home/u/race/p.vlp", "*LB*", false, "*LB*", 1},
      {"drive path to relative", "/home/u/race/p.vlp", "C:\\x.avi", false, "C:\\x.avi", 0},
      {"empty to relative", "/home/u/race/p.vlp", "", false, "", 0},
      {"relative made absolute", "/home/u/race/p.vlp", "clips/a.avi", true,
       "/home/u/race/clips/a.avi", 1},
      {"backslashes read as folders", "/home/u/race/p.vlp", "clips\\day 1\\a.avi", true,
       "/home/u/race/clips/day 1/a.avi", 1},
      {"absolute stays", "/home/u/race/p.vlp", "/mnt/usb/a.avi", true, "/mnt/usb/a.avi", 1},
      {"leaderboard stays", "/home/u/race/p.vlp", "*LB*", true, "*LB*", 1},
      {"drive path stays", "/home/u/race/p.vlp", "C:\\x.avi", true, "C:\\x.avi", 1},
      {"drive without backslash stays", "/home/u/race/p.vlp", "d:x.avi", true, "d:x.avi", 1},
      {"Windows root stays", "/home/u/race/p.vlp", "\\clips\\x.avi", true, "\\clips\\x.avi", 1},
      {"empty stays empty", "/home/u/race/p.vlp", "", true, "", 0},
      {"project in the root", "/p.vlp", "/a.avi", false, "a.avi", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathBuffer path(c.name);
    EXPECT_EQ(ConvertRelativePath(c.project, path.bytes, c.toAbsolute), c.result);
    EXPECT_EQ(path.text(), c.expected);
  }
}

TEST(ConvertRelativePath, ARelativeNameLeavesNoStaleBytesInTheBuffer) {
  PathBuffer path("/home/u/race/clips/a.avi");
  ASSERT_EQ(ConvertRelativePath("/home/u/race/p.vlp", path.bytes, false), 1);
  ASSERT_EQ(path.text(), "clips/a.avi");
  for (size_t i = path.text().size(); i < kProjectPathBytes; ++i)
    ASSERT_EQ(path.bytes[i], 0) << "byte " << i;
}

TEST(ConvertRelativePath, AnAbsoluteNameMustFitTheBufferWithItsTerminator) {
  const std::string folder = "/p/";  // of the project /p/prj.vlp
  struct Limit {
    size_t total;  // length of folder + name
    bool fits;
  } limits[] = {{kProjectPathBytes - 1, true}, {kProjectPathBytes, false}};
  for (const Limit& limit : limits) {
    SCOPED_TRACE(limit.total);
    const std::string name(limit.total - folder.size(), 'n');
    PathBuffer path(name);
    EXPECT_EQ(ConvertRelativePath("/p/prj.vlp", path.bytes, true), limit.fits ? 1 : 0);
    EXPECT_EQ(path.text(), limit.fits ? folder + name : name);
  }
}

TEST(ConvertRelativePath, ABufferWithoutTerminatorIsLeftAlone) {
  char path[kProjectPathBytes];
  std::memset(path, '/', sizeof path);
  EXPECT_EQ(ConvertRelativePath("/p.vlp", path, false), 0);
  EXPECT_EQ(ConvertRelativePath("/p.vlp", path, true), 0);
  for (char c : path) ASSERT_EQ(c, '/');
}

// A relative project path counts from the current directory, as the
// process would open it.
class RelativeProjectPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
    const std::string dir = vltest::MakeTempSubdir("relative-project");
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(dir.c_str(), resolved), nullptr);
    here = resolved;
    ASSERT_EQ(chdir(here.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(old_), 0); }

  std::string here;

 private:
  char old_[PATH_MAX];
};

TEST_F(RelativeProjectPath, FolderComesFromTheProjectPathNotTheBareCurrentDirectory) {
  const struct {
    const char* project;
    std::string folder;
  } projects[] = {
      {"sub/p.vlp", here + "/sub/"},
      {"./sub/p.vlp", here + "/sub/"},
      {"p.vlp", here + "/"},
  };
  for (const auto& p : projects) {
    SCOPED_TRACE(p.project);
    PathBuffer relative(p.folder + "clips/a.avi");
    EXPECT_EQ(ConvertRelativePath(p.project, relative.bytes, false), 1);
    EXPECT_EQ(relative.text(), "clips/a.avi");

    PathBuffer absolute("clips/a.avi");
    EXPECT_EQ(ConvertRelativePath(p.project, absolute.bytes, true), 1);
    EXPECT_EQ(absolute.text(), p.folder + "clips/a.avi");
  }
  // A name in the current directory but not below the project's folder
  // stays absolute.
  PathBuffer outside(here + "/a.avi");
  EXPECT_EQ(ConvertRelativePath("sub/p.vlp", outside.bytes, false), 0);
  EXPECT_EQ(outside.text(), here + "/a.avi");
}

}  // namespace
