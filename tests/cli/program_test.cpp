// The built velmora-render program: exit codes and what it prints, its
// stop signals, and what it leaves in the output's folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/stop_signal.h"
#include "mediaio/mediaio.h"
#include "tests/backends/support/clips.h"
#include "tests/media/avi_fixtures.h"
#include "tests/support/test_env.h"

extern char** environ;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// Where the program's stdout and stderr go.
enum class Streams {
  kFiles,         // files of this test's folder, read back by wait()
  kStderrClosed,  // stdout to a file, stderr closed
  kBrokenPipe,    // both into a pipe whose reader is gone
};

// The program started with args, stdout and stderr as streams says.
class ChildProgram {
 public:
  explicit ChildProgram(const std::vector<std::string>& args, Streams streams = Streams::kFiles) {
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
    int pipeEnds[2] = {-1, -1};
    if (streams == Streams::kBrokenPipe && pipe2(pipeEnds, O_CLOEXEC) == 0) {
      close(pipeEnds[0]);
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
      if (streams == Streams::kStderrClosed)
        posix_spawn_file_actions_addclose(&actions, 2);
      else
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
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
  EXPECT_TRUE(Has(r.out, "--size WxH                picture size, even numbers")) << r.out;
  EXPECT_TRUE(Has(r.out, "--allow-missing           render without a source file")) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(CliProgram, BadArgumentsExitTwoWithMessageAndUsage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--size", "big"}, "velmora-render: --size: expected WIDTHxHEIGHT such as 1280x720, got 'big'\n"},
      {{"race.vlp"}, "velmora-render: no output file given (-o OUT)\n"},
      // The engine would read it as 0.
      {{"--source", "a.bmp", "--end", ":", "-o", "o.avi"},
       "velmora-render: --end: ':' is not a time"},
      // Refused by the model, not by the reader: still a bad argument.
      {{"--source", "a.bmp@No Such Place", "-o", "o.avi"},
       "velmora-render: unknown position 'No Such Place' for source 'a' (see --list-positions)\n"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_TRUE(Has(r.err, c.message)) << r.err;
    EXPECT_TRUE(Has(r.err, "usage: velmora-render [PROJECT.vlp] --source FILE[@POSITION]")) << r.err;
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

// A project saved from arguments renders as the arguments do, also after
// it moved with its media to another folder (names below the project's
// folder are stored relative to it).
TEST(CliProgram, AProjectFileRendersAsItsArgumentsDid) {
  const std::string dir = vltest::MakeTempSubdir("project");
  const std::string clip = avitest::MakeIndexedAvi("clip.avi", 2, 25, true);
  std::filesystem::create_directory(dir + "/media");
  std::filesystem::copy_file(clip, dir + "/media/clip.avi");
  const std::vector<std::string> render = {"--fps", "25", "--rate", "44100", "--render-end", "1",
                                           "--quiet"};
  std::vector<std::string> args = {"--source", dir + "/media/clip.avi", "--start", "0.4",
                                   "--save-project", dir + "/lap.vlp", "-o", dir + "/direct.avi"};
  args.insert(args.end(), render.begin(), render.end());
  RunResult direct = RunProgram(args);
  ASSERT_EQ(direct.exitCode, 0) << direct.err;

  const std::string moved = vltest::MakeTempSubdir("moved");
  std::filesystem::rename(dir + "/media", moved + "/media");
  std::filesystem::rename(dir + "/lap.vlp", moved + "/lap.vlp");
  args = {moved + "/lap.vlp", "-o", moved + "/loaded.avi"};
  args.insert(args.end(), render.begin(), render.end());
  RunResult loaded = RunProgram(args);
  ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
  avitest::OpenAvi a(dir + "/direct.avi"), b(moved + "/loaded.avi");
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(a.rec.frameCount, 25u);
  EXPECT_EQ(b.rec.frameCount, a.rec.frameCount);
  for (float t : {0.0f, 0.5f, 0.96f})
    EXPECT_EQ(SourceFrameAt(moved + "/loaded.avi", t), SourceFrameAt(dir + "/direct.avi", t)) << t;
}

TEST(CliProgram, ProjectFilesThatCannotBeLoadedOrFindTheirMediaFail) {
  const std::string dir = vltest::MakeTempSubdir("bad-projects");
  const std::string newer = dir + "/newer.vlp";
  vltest::WriteFile(newer, std::string("VLP2") + std::string(40, '\0'));
  RunResult r = RunProgram({newer, "-o", dir + "/out.avi"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "This project file requires Velmora Version 2")) << r.err;

  // A project whose media went missing names them all, and renders
  // without them only when allowed to.
  const std::string clip = avitest::MakeIndexedAvi("gone.avi", 1, 25, true);
  const std::string project = dir + "/gone.vlp";
  ASSERT_EQ(RunProgram({"--source", clip, "--source", clip, "--save-project", project}).exitCode, 0);
  std::filesystem::remove(clip);
  r = RunProgram({project, "-o", dir + "/out.avi", "--quiet"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, "cannot open source files '" + clip + "', '" + clip + "'")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.avi"));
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
  // The media modules are missing from an installation without them.
  const std::string noModules = vltest::MakeTempSubdir("no-modules");
  setenv("VL_PLUGIN_DIR", noModules.c_str(), 1);
  for (const auto& c : cases) {
    RunResult r = RunProgram({"--source", clip, "-o", c.output});
    EXPECT_EQ(r.exitCode, 1) << c.output;
    EXPECT_TRUE(Has(r.err, "velmora-render: error: " + c.message)) << r.err;
    EXPECT_NE(access(c.output.c_str(), F_OK), 0) << c.output;
  }
  unsetenv("VL_PLUGIN_DIR");
}

// Camera files render frame by frame: each output frame shows the source
// frame of its time, through the module that reads the file.
TEST(CliProgram, MovieSourcesRenderExactlyByTime) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"b-frames.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "8", "-bf", "2", "-g",
                        "12", "-pix_fmt", "yuv420p"}},
      {"long-gop.mts", {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "8", "-g", "100",
                        "-pix_fmt", "yuv420p", "-output_ts_offset", "10", "-f", "mpegts"}},
      {"camera.wmv", {"-c:v", "wmv2", "-q:v", "2"}},
  };
  for (const Case& c : cases) {
    backendtest::ClipRecipe recipe;
    recipe.frames = 50;
    recipe.videoArgs = c.args;
    const std::string clip = backendtest::MakeClip(c.name, recipe);
    const std::string output = vltest::TestDir() + "/by-time.avi";
    RunResult r = RunProgram({"--source", clip, "-o", output, "--size", "128x64", "--fps", "25",
                              "--codec", "ffv1", "--audio", "none", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    vl::mediaio::OpenOptions options;
    options.formats = {"avi"};
    vl::mediaio::Status st;
    auto reader = vl::mediaio::Reader::Open(output, options, &st);
    ASSERT_TRUE(reader) << st.message;
    for (int n = 0; n < 50; ++n) {
      vl::mediaio::VideoFrame f;
      ASSERT_TRUE(reader->frameAt((n + 0.5) / 25, vl::mediaio::PixelLayout::kBGR24,
                                  vl::mediaio::RowOrder::kTopDown, &f)
                      .ok());
      EXPECT_EQ(backendtest::BlockCodedIndex(f.pixels, 3, true, f.stride), n) << c.name;
    }
  }
}

// MP4, MOV and WMV renders go through the media modules and carry the
// picture and the sound.
TEST(CliProgram, MovieOutputsCarryPictureAndSound) {
  const std::string clip = avitest::MakeIndexedAvi("sound.avi", 1, 25, true);
  for (const char* name : {"out.mp4", "out.mov", "out.wmv"}) {
    const std::string output = vltest::TestDir() + "/" + name;
    RunResult r = RunProgram({"--source", clip, "-o", output, "--size", "64x48", "--fps", "25",
                              "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
    vl::mediaio::OpenOptions options;
    options.formats = {"mov", "asf"};
    vl::mediaio::MediaInfo info;
    vl::mediaio::Status st = vl::mediaio::Probe(output, options, &info);
    ASSERT_TRUE(st.ok()) << name << ": " << st.message;
    EXPECT_TRUE(info.hasVideo) << name;
    EXPECT_TRUE(info.hasAudio) << name;
    EXPECT_EQ(info.video.width, 64) << name;
    EXPECT_NEAR(info.video.durationSeconds, 1.0, 0.05) << name;
  }
}

// A disk that fills while the file is finished (its index and trailer), as a
// file size limit the program inherits: every frame went through, but the
// file is broken, so the render fails and the user's file stays.
TEST(CliProgram, AFileThatCannotBeFinishedKeepsTheOldOne) {
  const std::string clip = avitest::MakeIndexedAvi("finish.avi", 1, 25, false);
  const std::string dir = vltest::MakeTempSubdir("finish");
  const std::string output = dir + "/lap.avi";
  const std::vector<std::string> args = {"--source", clip, "-o", output, "--fps", "25",
                                         "--audio", "none", "--quiet"};
  RunResult whole = RunProgram(args);
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  struct stat st {};
  ASSERT_EQ(stat(output.c_str(), &st), 0);
  vltest::WriteFile(output, "an older render the user keeps");

  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  limit.rlim_cur = rlim_t(st.st_size) - 16;
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed program
  setrlimit(RLIMIT_FSIZE, &limit);
  ChildProgram child(args);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  RunResult r = child.wait();
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(vltest::ReadFile(output), "an older render the user keeps");
  EXPECT_EQ(FilesStartingWith(dir, ".lap."), std::vector<std::string>{});
}

// A render of 10 minutes (the clip's last frame stays on screen until the
// far-off end), started and left running once it writes its partial file.
std::unique_ptr<ChildProgram> StartLongRender(const std::string& output,
                                              const std::string& partialPrefix) {
  const std::string clip = avitest::MakeIndexedAvi("long.avi", 1, 25, false);
  auto child = std::make_unique<ChildProgram>(
      std::vector<std::string>{"--source", clip, "--event", "10:00:EndVideo", "-o", output,
                               "--size", "640x360", "--fps", "30"});
  const std::string dir = output.substr(0, output.rfind('/'));
  for (int i = 0; i < 500 && FilesStartingWith(dir, partialPrefix).empty(); ++i) usleep(10'000);
  EXPECT_FALSE(FilesStartingWith(dir, partialPrefix).empty());
  usleep(300'000);
  return child;
}

// Ctrl-C, SIGTERM or a closed terminal in the middle of a long render: the
// program stops the engine, says so, exits 1, and leaves neither the output
// name nor a partial file.
TEST(CliProgram, StopSignalsStopTheRenderAndLeaveNoFile) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string dir = vltest::MakeTempSubdir("stopped");
    const std::string output = dir + "/long.avi";
    vltest::WriteFile(output, "an older render the user keeps");
    std::unique_ptr<ChildProgram> child = StartLongRender(output, ".long.");
    ASSERT_TRUE(child->started());
    kill(child->pid(), signal);
    RunResult r = child->wait();
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "velmora-render: error: stopped before the end")) << r.err;
    EXPECT_EQ(vltest::ReadFile(output), "an older render the user keeps");
    EXPECT_EQ(FilesStartingWith(dir, ".long."), std::vector<std::string>{});
  }
}

// A render killed outright leaves its partial, named with its process id;
// the next render in that folder removes it, and leaves alone the partial
// of a process that still runs and a name that only looks like ours.
TEST(CliProgram, TheNextRenderRemovesTheLeftoversOfAKilledOne) {
  const std::string dir = vltest::MakeTempSubdir("killed");
  const std::string output = dir + "/lap.avi";
  std::unique_ptr<ChildProgram> child = StartLongRender(output, ".lap.");
  ASSERT_TRUE(child->started());
  const std::string killedPid = std::to_string(child->pid());
  kill(child->pid(), SIGKILL);
  EXPECT_EQ(child->wait().exitCode, 128 + SIGKILL);
  const std::vector<std::string> leftovers = FilesStartingWith(dir, ".lap.");
  ASSERT_EQ(leftovers.size(), 1u);
  EXPECT_TRUE(Has(leftovers[0], ".lap." + killedPid + ".")) << leftovers[0];

  const std::string running = ".lap." + std::to_string(getpid()) + ".AbC123.partial.avi";
  const std::string lookAlike = ".lap." + killedPid + ".partial.avi";
  vltest::WriteFile(dir + "/" + running, "still being written");
  vltest::WriteFile(dir + "/" + lookAlike, "not ours");
  const std::string clip = avitest::MakeIndexedAvi("next.avi", 1, 25, false);
  RunResult r = RunProgram({"--source", clip, "-o", output, "--audio", "none", "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> left = FilesStartingWith(dir, ".lap.");
  std::vector<std::string> kept = {running, lookAlike};
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());  // their order follows the process ids
  EXPECT_EQ(left, kept);
}

bool IsKind(const std::string& path, mode_t kind) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

bool MakeSocketFile(const std::string& path) {
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return bound;
}

// Renaming the finished video over these would destroy them: each is
// refused as a bad argument before anything is rendered, and stays as it
// was.
TEST(CliProgram, AnOutputThatIsNotARegularFileIsRefused) {
  const std::string clip = avitest::MakeIndexedAvi("plain.avi", 1, 25, false);
  const std::string dir = vltest::MakeTempSubdir("special");
  const std::string folder = dir + "/folder.avi", fifo = dir + "/fifo.avi",
                    socketFile = dir + "/socket.avi", dangling = dir + "/dangling.avi",
                    toFifo = dir + "/to-fifo.avi", toFolder = dir + "/to-folder.avi";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(MakeSocketFile(socketFile));
  ASSERT_EQ(symlink((dir + "/nowhere.avi").c_str(), dangling.c_str()), 0);
  ASSERT_EQ(symlink(fifo.c_str(), toFifo.c_str()), 0);
  ASSERT_EQ(symlink(folder.c_str(), toFolder.c_str()), 0);
  const struct {
    std::string output, why;
    mode_t kind;
  } cases[] = {
      {folder, "is a folder", S_IFDIR},
      {fifo, "is a FIFO", S_IFIFO},
      {socketFile, "is a socket", S_IFSOCK},
      {"/dev/null", "is a device", S_IFCHR},
      {dangling, "is a link that leads nowhere", S_IFLNK},
      {toFifo, "is a link to a FIFO", S_IFLNK},
      {toFolder, "is a link to a folder", S_IFLNK},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram({"--source", clip, "-o", c.output, "--format", "avi"});
    EXPECT_EQ(r.exitCode, 2) << c.output << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, "velmora-render: the output '" + c.output + "' " + c.why)) << r.err;
    EXPECT_TRUE(IsKind(c.output, c.kind)) << c.output;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(FilesStartingWith(dir, "."), std::vector<std::string>{});
}

// The link stays; the file it leads to gets the video, its partial beside
// it.
TEST(CliProgram, AnOutputLinkHasItsTargetWritten) {
  const std::string clip = avitest::MakeIndexedAvi("linked.avi", 1, 25, false);
  const std::string store = vltest::MakeTempSubdir("store");
  const std::string links = vltest::MakeTempSubdir("links");
  vltest::WriteFile(store + "/real.avi", "an older render");
  const std::string link = links + "/lap.avi";
  ASSERT_EQ(symlink("../store/real.avi", link.c_str()), 0);
  RunResult r = RunProgram({"--source", clip, "-o", link, "--fps", "25", "--render-end", "1",
                            "--audio", "none", "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(IsKind(link, S_IFLNK));
  EXPECT_EQ(std::filesystem::read_symlink(link), "../store/real.avi");
  avitest::OpenAvi avi(store + "/real.avi");
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(avi.rec.frameCount, 25u);
  EXPECT_EQ(FilesStartingWith(store, "."), std::vector<std::string>{});
  EXPECT_EQ(FilesStartingWith(links, "."), std::vector<std::string>{});
}

// The longest name a folder takes leaves no room for the partial's
// additions: the partial gets a shorter name. One byte more is refused.
TEST(CliProgram, AnOutputNameAtTheLengthLimitRenders) {
  const std::string clip = avitest::MakeIndexedAvi("named.avi", 1, 25, false);
  const std::string dir = vltest::MakeTempSubdir("long names");
  const std::string longest = dir + "/" + std::string(251, 'n') + ".avi";
  RunResult r = RunProgram({"--source", clip, "-o", longest, "--fps", "25", "--render-end", "1",
                            "--audio", "none", "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  avitest::OpenAvi avi(longest);
  ASSERT_EQ(avi.result, 0);
  EXPECT_EQ(avi.rec.frameCount, 25u);
  EXPECT_EQ(FilesStartingWith(dir, "."), std::vector<std::string>{});

  const std::string tooLong = dir + "/" + std::string(252, 'n') + ".avi";
  r = RunProgram({"--source", clip, "-o", tooLong});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(Has(r.err, "has a name longer than 255 bytes")) << r.err;
}

// A reader of stdout and stderr that went away, or a closed stderr, must
// neither end the render nor have messages written into a file the program
// opened (the run log is the first it opens).
TEST(CliProgram, ClosedOrBrokenOutputStreamsDoNotHarmTheRender) {
  const std::string clip = avitest::MakeIndexedAvi("streams.avi", 1, 25, false);
  const std::string runLog =
      vltest::TestDir() + "/velmora-" + std::to_string(getuid()) + "/VL-log.csv";
  for (Streams streams : {Streams::kStderrClosed, Streams::kBrokenPipe}) {
    SCOPED_TRACE(int(streams));
    const std::string dir = vltest::MakeTempSubdir("streams");
    const std::string output = dir + "/lap.avi";
    RunResult r = ChildProgram({"--source", clip, "-o", output, "--fps", "25", "--render-end",
                                "1", "--json"},
                               streams)
                      .wait();
    EXPECT_EQ(r.exitCode, 0);
    if (streams == Streams::kStderrClosed) {
      EXPECT_TRUE(Has(r.out, "\"status\":\"done\"")) << r.out;
      for (const std::string& line : vltest::ReadLines(runLog))
        EXPECT_EQ(line.rfind("velmora-render:", 0), std::string::npos) << line;
    }
    EXPECT_EQ(FilesStartingWith(dir, "."), std::vector<std::string>{});
    avitest::OpenAvi avi(output);
    ASSERT_EQ(avi.result, 0);
    EXPECT_EQ(avi.rec.frameCount, 25u);
  }
}

// A source the engine cannot open would be left out of the render: that
// fails it, naming the file, unless --allow-missing says to go on without.
TEST(CliProgram, ASourceTheEngineCannotOpenFailsUnlessAllowed) {
  const std::string clip = avitest::MakeIndexedAvi("fine.avi", 1, 25, false);
  const std::string damaged = vltest::TestDir() + "/damaged.avi";
  vltest::WriteFile(damaged, vltest::ReadFile(clip).substr(0, 12) + std::string(4000, 'Z'));
  const std::string unsupported = vltest::TestDir() + "/notes.mp4";
  vltest::WriteFile(unsupported, "lap notes, not a video: turn in at the second marker\n");
  for (const std::string& bad : {damaged, unsupported}) {
    const std::string dir = vltest::MakeTempSubdir("unopened");
    const std::string output = dir + "/out.avi";
    RunResult r = RunProgram({"--source", clip, "--source", bad, "-o", output, "--json"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, "velmora-render: error: cannot open source file '" + bad + "'"))
        << r.err;
    EXPECT_TRUE(Has(r.out, "\"status\":\"failed\"")) << r.out;
    EXPECT_NE(access(output.c_str(), F_OK), 0);

    r = RunProgram({"--source", clip, "--source", bad, "--allow-missing", "-o", output, "--json",
                    "--audio", "none"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "velmora-render: warning: source file '" + bad +
                               "' cannot be opened; it is left out of the render"))
        << r.err;
    EXPECT_TRUE(Has(r.out, "\"status\":\"done\"")) << r.out;
    EXPECT_EQ(access(output.c_str(), F_OK), 0);
  }
}

// A --start past the clip's end leaves it black and silent: worth a word.
TEST(CliProgram, AStartPastTheClipsEndIsWarnedAbout) {
  const std::string clip = avitest::MakeIndexedAvi("one second.avi", 1, 25, false);
  const std::string output = vltest::MakeTempSubdir("late start") + "/out.avi";
  RunResult late = RunProgram({"--source", clip, "--start", "5", "-o", output, "--quiet",
                               "--fps", "25", "--audio", "none"});
  EXPECT_EQ(late.exitCode, 0) << late.err;
  EXPECT_TRUE(Has(late.err, "velmora-render: warning: source file '" + clip +
                                "': --start 00:00:05.00 is not before its end (it is "
                                "00:00:01.00 long), so it shows black and silence"))
      << late.err;
  RunResult inside = RunProgram({"--source", clip, "--start", "0.5", "-o", output, "--quiet",
                                 "--fps", "25", "--audio", "none"});
  EXPECT_EQ(inside.exitCode, 0) << inside.err;
  EXPECT_FALSE(Has(inside.err, "--start")) << inside.err;
}

TEST(CliStopSignal, StopSignalsOnlySetTheFlagAndBrokenPipesAreIgnored) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  struct sigaction previous[4] {};
  for (int i = 0; i < 4; ++i) sigaction(signals[i], nullptr, &previous[i]);
  vlcli::ClearStopRequest();
  ASSERT_TRUE(vlcli::InstallStopSignals());
  EXPECT_FALSE(vlcli::StopRequested());
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    raise(signal);
    EXPECT_TRUE(vlcli::StopRequested()) << strsignal(signal);
    vlcli::ClearStopRequest();
  }
  raise(SIGPIPE);  // would end this test program if not ignored
  EXPECT_FALSE(vlcli::StopRequested());
  for (int i = 0; i < 4; ++i) sigaction(signals[i], &previous[i], nullptr);
}

}  // namespace
