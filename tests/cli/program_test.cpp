// The built velmora-render program: exit codes and what it prints, and its
// stop signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/stop_signal.h"
#include "tests/media/avi_fixtures.h"
#include "tests/support/test_env.h"

extern char** environ;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// The program started with args, stdout and stderr into files of this
// test's folder.
class ChildProgram {
 public:
  explicit ChildProgram(const std::vector<std::string>& args) {
    static int run = 0;
    const std::string base = vltest::TestDir() + "/run" + std::to_string(++run);
    outPath_ = base + ".out";
    errPath_ = base + ".err";
    std::vector<std::string> all = {VL_RENDER_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Waits for the program to end; once it has, no process of it is left.
  RunResult wait() {
    RunResult result;
    if (pid_ <= 0) {
      ADD_FAILURE() << "cannot start " << VL_RENDER_PROGRAM;
      return result;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = vltest::ReadFile(outPath_);
    result.err = vltest::ReadFile(errPath_);
    return result;
  }

 private:
  pid_t pid_ = -1;
  std::string outPath_, errPath_;
};

RunResult RunProgram(const std::vector<std::string>& args) { return ChildProgram(args).wait(); }

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CliProgram, HelpExitsZeroWithExamples) {
  RunResult r = RunProgram({"--help"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Examples:")) << r.out;
  EXPECT_TRUE(Has(r.out, "--source FILE[@POSITION]"));
  EXPECT_EQ(r.err, "");
}

TEST(CliProgram, BadArgumentsExitTwoWithMessageAndUsage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--size", "big"}, "velmora-render: --size: expected WIDTHxHEIGHT such as 1280x720, got 'big'\n"},
      {{"race.vlp"}, "velmora-render: project files are not supported yet ('race.vlp')\n"},
      // Refused by the model, not by the reader: still a bad argument.
      {{"--source", "a.bmp@No Such Place", "-o", "o.avi"},
       "velmora-render: unknown position 'No Such Place' for source 'a' (see --list-positions)\n"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_TRUE(Has(r.err, c.message)) << r.err;
    EXPECT_TRUE(Has(r.err, "usage: velmora-render --source FILE[@POSITION]")) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// The same file under another name is still the same file.
TEST(CliProgram, TheOutputMayNotOverwriteASource) {
  std::string clip = vltest::TestDir() + "/clip.avi";
  vltest::WriteFile(clip, "not really a video, but precious");
  std::string link = vltest::TestDir() + "/link.avi";
  ASSERT_EQ(symlink(clip.c_str(), link.c_str()), 0);
  std::string dotted = vltest::TestDir() + "/./clip.avi";
  for (const std::string& output : {link, dotted}) {
    RunResult r = RunProgram({"--source", clip, "-o", output});
    EXPECT_EQ(r.exitCode, 2) << output;
    EXPECT_TRUE(Has(r.err, "is the source file '" + clip + "'")) << r.err;
  }
  EXPECT_EQ(vltest::ReadFile(clip), "not really a video, but precious");
}

TEST(CliProgram, ListPositionsNamesTheBuiltIns) {
  RunResult r = RunProgram({"--list-positions"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "  3 _Full                        0.00   0.00 100.00 100.00      1    100\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out, " 19 Rear View Mirror            27.50   3.00  72.50  23.00      2    100\n"))
      << r.out;
}

TEST(CliProgram, AMissingSourceFileIsNamedAndFailsTheRender) {
  std::string missing = vltest::TestDir() + "/no such clip.mp4";
  RunResult r = RunProgram({"--source", missing, "-o", vltest::TestDir() + "/out.avi", "--json"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "velmora-render: error: cannot open source file '" + missing + "'")) << r.err;
  EXPECT_TRUE(Has(r.out, "\"status\":\"failed\"")) << r.out;
}

// Decoded picture of the output at time t: which source frame it shows.
int SourceFrameAt(const std::string& path, float t) {
  avitest::OpenAvi avi(path);
  if (avi.result != 0 || vl::AviGetFrame(&avi.rec, t) != 0 || !avi.rec.frame) return -1;
  return avitest::IndexOf(avi.rec.frame);
}

// Files of a folder whose names start with prefix (hidden ones included).
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// A second of a 2 s clip, from 0.5 s, read back: frames, size, length,
// the source frame shown, and the JSON report.
TEST(CliProgram, RendersARangeAndReportsIt) {
  const std::string clip = avitest::MakeIndexedAvi("clip.avi", 2, 25, true);
  const std::string dir = vltest::MakeTempSubdir("range");
  const std::string output = dir + "/lap.avi";
  // No --size: the clip's own 64x48.
  RunResult r = RunProgram({"--source", clip, "-o", output, "--fps", "25",
                            "--rate", "44100", "--render-start", "0.5", "--render-end", "1.5", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "\"status\":\"done\",\"result\":0,\"frames\":25,\"duration\":1.000,"))
      << r.out;
  avitest::OpenAvi avi(output);
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(avi.rec.frameCount, 25u);
  EXPECT_EQ(avi.rec.frameHeader.width, 64);
  EXPECT_EQ(avi.rec.frameHeader.height, 48);
  EXPECT_NEAR(avi.rec.length, 1.0, 0.001);
  EXPECT_EQ(avi.rec.hasAudio, 1u);
  EXPECT_EQ(SourceFrameAt(output, 0.0f), 12);  // 0.5 s into a 25 fps clip: half-way through 12
  EXPECT_EQ(SourceFrameAt(output, 0.96f), 36);  // 1.46 s: half-way through 36
  EXPECT_EQ(FilesStartingWith(dir, ".lap."), std::vector<std::string>{});  // no leftovers
}

TEST(CliProgram, EncoderListAndChoice) {
  RunResult list = RunProgram({"--list-encoders"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_TRUE(Has(list.out, "* mpeg4           XVID    ")) << list.out;  // the default, marked
  EXPECT_TRUE(Has(list.out, "  mjpeg           MJPG    ")) << list.out;

  const std::string clip = avitest::MakeIndexedAvi("short.avi", 1, 25, false);
  const std::string output = vltest::TestDir() + "/mjpeg.avi";
  RunResult r = RunProgram({"--source", clip, "-o", output, "--size", "64x48", "--fps", "25",
                            "--codec", "mjpeg", "--audio", "none", "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string bytes = vltest::ReadFile(output);
  EXPECT_NE(avitest::FindTag(bytes, "MJPG"), std::string::npos);

  RunResult bad = RunProgram({"--source", clip, "-o", output, "--codec", "nosuch"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(Has(bad.err, "unknown encoder 'nosuch' (see --list-encoders)")) << bad.err;
}

// Outputs that cannot be written fail before rendering, saying why.
TEST(CliProgram, OutputsThatCannotBeWrittenFailClearly) {
  const std::string clip = avitest::MakeIndexedAvi("any.avi", 1, 25, false);
  const std::string dir = vltest::TestDir();
  const struct {
    std::string output, message;
  } cases[] = {
      {dir + "/no such folder/out.avi",
       "cannot create a file in '" + dir + "/no such folder': No such file or directory"},
      {dir + "/out.mp4", "QuickTime output needs its backend module"},
      {dir + "/out.wmv", "Windows Media output needs its backend module"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram({"--source", clip, "-o", c.output});
    EXPECT_EQ(r.exitCode, 1) << c.output;
    EXPECT_TRUE(Has(r.err, "velmora-render: error: " + c.message)) << r.err;
    EXPECT_NE(access(c.output.c_str(), F_OK), 0) << c.output;
  }
}

// Ctrl-C in the middle of a long render: the program stops the engine,
// says so, exits 1, and leaves neither the output name nor a partial file.
TEST(CliProgram, InterruptStopsTheRenderAndLeavesNoFile) {
  // The clip's last frame stays on screen until the far-off end.
  const std::string clip = avitest::MakeIndexedAvi("long.avi", 1, 25, false);
  const std::string dir = vltest::MakeTempSubdir("stopped");
  const std::string output = dir + "/long.avi";
  vltest::WriteFile(output, "an older render the user keeps");
  ChildProgram child({"--source", clip, "--event", "10:00:EndVideo", "-o", output, "--size",
                      "640x360", "--fps", "30"});
  ASSERT_TRUE(child.started());
  // Wait until the render is writing (its partial file exists), then stop it.
  for (int i = 0; i < 500 && FilesStartingWith(dir, ".long.").empty(); ++i) usleep(10'000);
  ASSERT_FALSE(FilesStartingWith(dir, ".long.").empty());
  usleep(300'000);
  kill(child.pid(), SIGINT);
  RunResult r = child.wait();
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "velmora-render: error: stopped before the end")) << r.err;
  EXPECT_EQ(vltest::ReadFile(output), "an older render the user keeps");
  EXPECT_EQ(FilesStartingWith(dir, ".long."), std::vector<std::string>{});
}

TEST(CliStopSignal, InterruptOnlySetsTheFlag) {
  struct sigaction previousInt {}, previousTerm {};
  sigaction(SIGINT, nullptr, &previousInt);
  sigaction(SIGTERM, nullptr, &previousTerm);
  vlcli::ClearStopRequest();
  ASSERT_TRUE(vlcli::InstallStopSignals());
  EXPECT_FALSE(vlcli::StopRequested());
  raise(SIGINT);
  EXPECT_TRUE(vlcli::StopRequested());
  vlcli::ClearStopRequest();
  raise(SIGTERM);
  EXPECT_TRUE(vlcli::StopRequested());
  vlcli::ClearStopRequest();
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
}

}  // namespace
