// The built velmora-render program: exit codes and what it prints, and its
// stop signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/stop_signal.h"
#include "tests/support/test_env.h"

extern char** environ;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// Runs the program with args, stdout and stderr into files of this test's
// folder.
RunResult RunProgram(const std::vector<std::string>& args) {
  static int run = 0;
  std::string base = vltest::TestDir() + "/run" + std::to_string(++run);
  std::string outPath = base + ".out", errPath = base + ".err";
  std::vector<std::string> all = {VL_RENDER_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  RunResult result;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = vltest::ReadFile(outPath);
  result.err = vltest::ReadFile(errPath);
  return result;
}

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

// This build has no render loop: the program says so and fails, in text and
// in its JSON report, and writes no output file.
TEST(CliProgram, RenderingSaysItIsNotAvailableYet) {
  std::string picture = vltest::TestDir() + "/still.bmp";
  // A 2x2 24-bit BMP.
  const unsigned char bmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0,
                               0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0,
                               0, 255, 255, 255, 255, 255, 0, 0};
  vltest::WriteFile(picture, std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
  std::string output = vltest::TestDir() + "/out.avi";
  RunResult r = RunProgram({"--source", picture, "--event", "1:EndVideo", "-o", output, "--json"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "velmora-render: error: rendering is not available in this build\n")) << r.err;
  EXPECT_TRUE(Has(r.out, "\"message\":\"rendering is not available in this build\"")) << r.out;
  EXPECT_NE(access(output.c_str(), F_OK), 0);
}

TEST(CliProgram, ListEncodersIsNotAvailableYet) {
  RunResult r = RunProgram({"--list-encoders"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "the encoder list is not available in this build yet")) << r.err;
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
