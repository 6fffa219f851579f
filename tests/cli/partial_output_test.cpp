// The partial output's hidden names, and the removal of partials that
// killed renders left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/partial_name.h"
#include "cli/stale_partials.h"
#include "tests/support/test_env.h"

namespace {

using vlcli::MakePartialPattern;
using vlcli::PartialWriterPid;

std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The name mkstemps would make of a pattern.
std::string Filled(const vlcli::PartialPattern& p) {
  std::string name = BaseOf(p.path);
  const size_t x = name.size() - size_t(p.suffixBytes) - 6;
  EXPECT_EQ(name.substr(x, 6), "XXXXXX") << name;
  return name.replace(x, 6, "aZ09bY");
}

bool ValidUtf8Cut(const std::string& text) {
  // No character cut short at the end of the stem: count trailing bytes.
  size_t i = text.size();
  while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
  if (i == 0) return true;
  const unsigned char lead = static_cast<unsigned char>(text[i - 1]);
  const size_t trailing = text.size() - i;
  const size_t wanted = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  return trailing == wanted;
}

TEST(CliPartialName, PatternsCarryThePidBesideTheTarget) {
  const struct {
    std::string target;
    long pid;
    std::string path;
  } cases[] = {
      {"out/lap.avi", 42, "out/.lap.42.XXXXXX.partial.avi"},
      {"lap", 7, "./.lap.7.XXXXXX.partial"},
      {"/race.final.MP4", 1234, "/.race.final.1234.XXXXXX.partial.MP4"},
      {"dir/.avi", 5, "dir/..avi.5.XXXXXX.partial"},
  };
  for (const auto& c : cases) {
    vlcli::PartialPattern p = MakePartialPattern(c.target, c.pid);
    EXPECT_EQ(p.path, c.path) << c.target;
    EXPECT_EQ(PartialWriterPid(Filled(p)), c.pid) << c.target;
  }
}

// Names at the folder limit still give a partial name within it, which is
// still recognised as ours.
TEST(CliPartialName, LongNamesAreShortenedToFit) {
  std::string accents;
  for (int i = 0; i < 125; ++i) accents += "\xC3\xA9";  // 250 bytes of 'é'
  const std::string cases[] = {
      "dir/" + std::string(251, 'n') + ".avi",  // 255 bytes: the longest name
      "dir/" + accents + ".avi",                // cut between characters
      "dir/a." + std::string(253, 'e'),         // an extension that leaves no room
      "dir/" + std::string(200, 'n') + ".avi",
  };
  for (const std::string& target : cases) {
    vlcli::PartialPattern p = MakePartialPattern(target, 4194304);
    const std::string name = Filled(p);
    EXPECT_LE(name.size(), vlcli::kMaxFileNameBytes) << target.size();
    EXPECT_EQ(p.path.substr(0, 5), "dir/.");
    EXPECT_EQ(PartialWriterPid(name), 4194304) << name;
    const std::string stem = name.substr(1, name.find(".4194304.") - 1);
    EXPECT_FALSE(stem.empty());
    EXPECT_TRUE(ValidUtf8Cut(stem)) << stem.size();
  }
  const std::string longest =
      BaseOf(MakePartialPattern("dir/" + std::string(251, 'n') + ".avi", 1).path);
  EXPECT_EQ(longest.size(), vlcli::kMaxFileNameBytes);
  EXPECT_EQ(longest.substr(233), "n.1.XXXXXX.partial.avi");
}

TEST(CliPartialName, OnlyOurOwnNamesGiveAPid) {
  const struct {
    const char* name;
    long pid;
  } cases[] = {
      {".lap.42.AbC123.partial.avi", 42},
      {".lap.42.AbC123.partial.", 42},
      {".a.b.c.9.zzzzzz.partial.mov", 9},
      {"lap.42.AbC123.partial.avi", 0},  // not hidden
      {".lap.AbC123.partial.avi", 0},    // no pid
      {".lap.42.AbC12.partial.avi", 0},  // five random characters
      {".lap.42.AbC-23.partial.avi", 0},
      {".lap.042.AbC123.partial.avi", 0},  // a pid is never written so
      {".lap.0.AbC123.partial.avi", 0},
      {".lap.4x2.AbC123.partial.avi", 0},
      {".lap.42.AbC123.partial.avi.bak", 0},
      {".lap.42.AbC123.partia.avi", 0},
      {".42.AbC123.partial.avi", 0},  // no name before the pid
      {".lap.99999999999999999999.AbC123.partial.avi", 0},
      {".notes.42.txt", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PartialWriterPid(c.name), c.pid) << c.name;
}

// The id of a process that has ended (and was reaped).
pid_t DeadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

TEST(CliStalePartials, OnlyRegularPartialsOfEndedProcessesAreRemoved) {
  const std::string dir = vltest::MakeTempSubdir("stale");
  const std::string dead = std::to_string(DeadPid());
  const std::string live = std::to_string(getpid());
  const std::string stale[] = {".lap." + dead + ".AbC123.partial.avi",
                               ".other." + dead + ".q1w2e3.partial"};
  const std::string kept[] = {
      ".lap." + live + ".AbC123.partial.avi",  // its writer still runs
      "lap." + dead + ".AbC123.partial.avi",   // look-alikes
      ".lap." + dead + ".AbC12.partial.avi",
      ".lap." + dead + ".AbC123.partial.avi.bak",
      ".lap.AbC123.partial.avi",
      "notes.txt",
  };
  for (const std::string& name : stale) vltest::WriteFile(dir + "/" + name, "left by a kill");
  for (const std::string& name : kept) vltest::WriteFile(dir + "/" + name, "keep");
  // Our names, but not regular files.
  const std::string folder = dir + "/.folder." + dead + ".AbC123.partial.avi";
  const std::string link = dir + "/.link." + dead + ".AbC123.partial.avi";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir + "/notes.txt").c_str(), link.c_str()), 0);

  std::vector<std::string> removed = vlcli::RemoveStalePartials(dir);
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{stale[0], stale[1]}));
  for (const std::string& name : stale) EXPECT_FALSE(Exists(dir + "/" + name)) << name;
  for (const std::string& name : kept)
    EXPECT_EQ(vltest::ReadFile(dir + "/" + name), "keep") << name;
  EXPECT_TRUE(Exists(folder));
  EXPECT_TRUE(Exists(link));
  EXPECT_EQ(vltest::ReadFile(dir + "/notes.txt"), "keep");
}

}  // namespace
