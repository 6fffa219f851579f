// The engine's files in its private folder: one run log and one script per
// process, files planted under those names replaced rather than written
// through, an unsafe folder replaced by a fresh one, and the leftovers of
// ended processes removed when an engine starts. Separate processes load the
// shared library the way a program does (tests/core/engine_child.c).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/runlog.h"
#include "tests/support/test_env.h"

extern char** environ;

namespace {

constexpr int kChildTimeoutMs = 20000;
const char* kLogHeader = "Instance ID,Timestamp,Type,Message";

std::string Uid() { return std::to_string(geteuid()); }
std::string PrivateDirUnder(const std::string& base) { return base + "/velmora-" + Uid(); }
std::string LogOf(const std::string& dir, pid_t pid) {
  return dir + "/VL-log-" + std::to_string(pid) + ".csv";
}

bool Exists(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// The script path an engine logged at its start, or "".
std::string LoggedScript(const std::vector<std::string>& logLines) {
  const std::string key = ",,\"Script file: '";
  for (const std::string& line : logLines) {
    size_t at = line.find(key);
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + key.size());
    return rest.substr(0, rest.find('\''));
  }
  return {};
}

// Process ids that no process has now.
std::vector<pid_t> UnusedPids(size_t count) {
  int pidMax = 32768;
  std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
  std::vector<pid_t> pids;
  for (pid_t p = pidMax - 1; p > 300 && pids.size() < count; --p)
    if (kill(p, 0) != 0 && errno == ESRCH) pids.push_back(p);
  return pids;
}

// vl_engine_child in its own process. It waits before exec until the test
// has planted what it wants under the child's pid, and stops when told to.
class EngineChild {
 public:
  explicit EngineChild(const std::string& tmpdir,
                       const std::function<void(pid_t)>& beforeStart = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TMPDIR=", 7) != 0 && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
        env.emplace_back(*e);
    env.push_back("TMPDIR=" + tmpdir);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char program[] = VL_ENGINE_CHILD;
    char* argv[] = {program, nullptr};

    int gate[2], in[2], out[2], err[2];
    if (pipe2(gate, O_CLOEXEC) || pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) ||
        pipe2(err, O_CLOEXEC))
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      char go;
      if (read(gate[0], &go, 1) == 1) execve(program, argv, envp.data());
      _exit(127);
    }
    for (int fd : {gate[0], in[0], out[1], err[1]}) close(fd);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    fcntl(err_, F_SETFL, O_NONBLOCK);
    if (pid_ > 0 && beforeStart) beforeStart(pid_);
    if (write(gate[1], "g", 1) != 1) ADD_FAILURE() << "cannot start the child";
    close(gate[1]);
  }
  ~EngineChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
      if (fd >= 0) close(fd);
  }

  pid_t pid() const { return pid_; }

  // True once the child reports that InitVL succeeded.
  bool waitReady() {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildTimeoutMs);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, size_t(n));
    }
    return line == "ready " + std::to_string(pid_) + " 0\n";
  }

  // Lets the child stop the engine and exit.
  void letEnd() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // The exit status, or -1 when the child had to be killed after the time-out.
  int finish() {
    letEnd();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildTimeoutMs);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      drainStderr();
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reaped_ = true;
    drainStderr();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  const std::string& stderrText() const { return stderr_; }

 private:
  void drainStderr() {
    char buffer[4096];
    ssize_t n;
    while ((n = read(err_, buffer, sizeof buffer)) > 0) stderr_.append(buffer, size_t(n));
  }
  pid_t pid_ = -1;
  bool reaped_ = false;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string stderr_;
};

struct FileFacts {
  bool regular = false;
  uid_t owner = 0;
  nlink_t links = 0;
  mode_t mode = 0;
};

FileFacts FactsOf(const std::string& path) {
  FileFacts f;
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return f;
  f.regular = S_ISREG(st.st_mode);
  f.owner = st.st_uid;
  f.links = st.st_nlink;
  f.mode = st.st_mode & 07777;
  return f;
}

// Expects path to be a run log the engine made itself: a regular file of
// ours, mode 0600, with one link and the header first.
void ExpectFreshLog(const std::string& path) {
  FileFacts f = FactsOf(path);
  ASSERT_TRUE(f.regular) << path;  // never read a planted FIFO
  EXPECT_EQ(f.owner, geteuid()) << path;
  EXPECT_EQ(f.links, 1u) << path;
  EXPECT_EQ(f.mode, 0600u) << path;
  std::vector<std::string> lines = vltest::ReadLines(path);
  ASSERT_FALSE(lines.empty()) << path;
  EXPECT_EQ(lines[0], kLogHeader);
}

}  // namespace

TEST(RunFiles, TwoEnginesInParallelKeepTheirOwnLogAndScript) {
  const std::string dir = vl::Engine().tempDirectory;
  const size_t ownLines = vltest::ReadLines(vl::Engine().logPath).size();
  EngineChild first(vltest::TestDir()), second(vltest::TestDir());
  ASSERT_TRUE(first.waitReady());
  ASSERT_TRUE(second.waitReady());

  // Both engines run now, in the same folder as this process's own.
  std::set<std::string> ids, scripts;
  for (EngineChild* child : {&first, &second}) {
    std::string log = LogOf(dir, child->pid());
    ExpectFreshLog(log);
    std::vector<std::string> lines = vltest::ReadLines(log);
    ASSERT_GE(lines.size(), 4u) << log;
    std::string id = lines[1].substr(0, 9);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 9), id) << log;
    ids.insert(id);

    std::string script = LoggedScript(lines);
    EXPECT_EQ(script.rfind(dir + "/VL-" + std::to_string(child->pid()) + "-", 0), 0u) << script;
    FileFacts f = FactsOf(script);
    EXPECT_TRUE(f.regular) << script;
    EXPECT_EQ(f.mode, 0600u) << script;
    scripts.insert(script);
  }
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(scripts.size(), 2u);

  EXPECT_EQ(first.finish(), 0) << first.stderrText();
  EXPECT_EQ(second.finish(), 0) << second.stderrText();
  for (const std::string& script : scripts) EXPECT_FALSE(Exists(script)) << script;
  EXPECT_TRUE(Exists(LogOf(dir, first.pid())));
  // This process's own log was not truncated by the others.
  std::vector<std::string> own = vltest::ReadLines(vl::Engine().logPath);
  EXPECT_GE(own.size(), ownLines);
  EXPECT_EQ(own.at(0), kLogHeader);
}

TEST(RunFiles, PlantedLogsAreReplacedNeverOpened) {
  for (vltest::Plant plant : vltest::kPlants) {
    SCOPED_TRACE(vltest::PlantName(plant));
    std::string base = vltest::MakeTempSubdir(std::string("planted-log-") + vltest::PlantName(plant));
    std::string dir = PrivateDirUnder(base);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string victim = base + "/victim.txt";
    vltest::WriteFile(victim, "somebody else's data\n");
    // Planted under the old shared name and under the child's own.
    EngineChild child(base, [&](pid_t pid) {
      for (const std::string& name : {dir + "/VL-log.csv", LogOf(dir, pid)})
        ASSERT_TRUE(vltest::PlantAt(plant, name, victim)) << name;
    });
    EXPECT_EQ(child.finish(), 0) << child.stderrText();  // a FIFO must not hang the start
    EXPECT_EQ(vltest::ReadFile(victim), "somebody else's data\n");
    ExpectFreshLog(LogOf(dir, child.pid()));
  }
}

TEST(RunFiles, AnotherUsersLogInALoosenedFolderIsNotWrittenTo) {
  if (geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
  std::string base = vltest::MakeTempSubdir("foreign-log");
  std::string dir = PrivateDirUnder(base);
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  const std::string content = "another user's log\n";
  int planted = -1;
  EngineChild child(base, [&](pid_t pid) {
    std::string name = LogOf(dir, pid);
    vltest::WriteFile(name, content);
    ASSERT_EQ(chown(name.c_str(), 4242, 4242), 0);
    ASSERT_EQ(chmod(name.c_str(), 0666), 0);
    planted = open(name.c_str(), O_RDONLY);
  });
  ASSERT_GE(planted, 0);
  EXPECT_EQ(child.finish(), 0) << child.stderrText();
  char buffer[256];
  ssize_t n = pread(planted, buffer, sizeof buffer, 0);
  close(planted);
  EXPECT_EQ(std::string(buffer, size_t(n > 0 ? n : 0)), content);
  ExpectFreshLog(LogOf(dir, child.pid()));
  EXPECT_EQ(FactsOf(dir).mode, 0700u);  // our folder, closed again
}

TEST(RunFiles, AnUnsafeFolderIsReplacedByAFreshOneRemovedAtExit) {
  std::string base = vltest::MakeTempSubdir("unsafe-folder");
  std::string elsewhere = base + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), PrivateDirUnder(base).c_str()), 0);

  EngineChild child(base);
  ASSERT_TRUE(child.waitReady());
  std::vector<std::string> fallbacks;
  for (const std::string& name : Entries(base))
    if (name.rfind("velmora-" + Uid() + "-", 0) == 0) fallbacks.push_back(name);
  ASSERT_EQ(fallbacks.size(), 1u);
  std::string fallback = base + "/" + fallbacks[0];
  struct stat st{};
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());

  // The engine works there: its log says why, and its script file is there.
  std::string log = LogOf(fallback, child.pid());
  ExpectFreshLog(log);
  std::vector<std::string> lines = vltest::ReadLines(log);
  bool why = false;
  for (const std::string& line : lines)
    why = why || (line.find("symlink") != std::string::npos && line.find(fallback) != std::string::npos);
  EXPECT_TRUE(why) << vltest::ReadFile(log);
  std::string script = LoggedScript(lines);
  EXPECT_EQ(script.rfind(fallback + "/VL-", 0), 0u) << script;
  EXPECT_TRUE(FactsOf(script).regular);
  EXPECT_TRUE(Entries(elsewhere).empty());  // nothing went through the link

  EXPECT_EQ(child.finish(), 0) << child.stderrText();
  // One stderr line said why.
  size_t said = 0;
  std::string text = child.stderrText();
  for (size_t at = 0; (at = text.find(fallback, at)) != std::string::npos; ++at) ++said;
  EXPECT_EQ(said, 1u) << text;
  EXPECT_FALSE(Exists(fallback));
}

TEST(RunFiles, StartRemovesOnlyStaleScriptsOfEndedProcesses) {
  const std::string dir = vl::Engine().tempDirectory;
  std::vector<pid_t> unused = UnusedPids(1);
  ASSERT_EQ(unused.size(), 1u);
  const std::string dead = std::to_string(unused[0]);
  const std::string live = std::to_string(getppid());
  std::string victim = vltest::TestDir() + "/stale-victim.txt";
  vltest::WriteFile(victim, "keep");

  enum class Kind { kFile, kForeignFile, kSymlink, kFolder };
  struct Case {
    std::string name;
    Kind kind;
    bool removed;
  } cases[] = {
      {"VL-" + dead + "-0000ABCD.tmp", Kind::kFile, true},
      {"VL-" + live + "-0000ABCD.tmp", Kind::kFile, false},
      {"VL-" + dead + "-0000ABCD.tmp.bak", Kind::kFile, false},
      {"VL-" + dead + "-0000ABCG.tmp", Kind::kFile, false},
      {"VL-" + dead + ".tmp", Kind::kFile, false},
      {"VL-0000ABCD.tmp", Kind::kFile, false},
      {"XVL-" + dead + "-0000ABCD.tmp", Kind::kFile, false},
      {"VL-" + dead + "-00000001.tmp", Kind::kSymlink, false},
      {"VL-" + dead + "-00000002.tmp", Kind::kFolder, false},
      {"VL-" + dead + "-00000003.tmp", Kind::kForeignFile, false},
  };
  bool root = geteuid() == 0;
  for (const Case& c : cases) {
    std::string path = dir + "/" + c.name;
    switch (c.kind) {
      case Kind::kFile: vltest::WriteFile(path, "Source[A].FileName = /home/me/secret.mp4\n"); break;
      case Kind::kForeignFile:
        vltest::WriteFile(path, "x");
        if (root) {
          ASSERT_EQ(chown(path.c_str(), 4242, 4242), 0);
        }
        break;
      case Kind::kSymlink: ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0); break;
      case Kind::kFolder: ASSERT_EQ(mkdir(path.c_str(), 0700), 0); break;
    }
  }
  EndVL();
  ASSERT_EQ(InitVL(nullptr), 0);
  EndVL();
  for (const Case& c : cases) {
    if (c.kind == Kind::kForeignFile && !root) continue;  // not another user's without root
    EXPECT_EQ(!Exists(dir + "/" + c.name), c.removed) << c.name;
  }
  EXPECT_EQ(vltest::ReadFile(victim), "keep");
  EXPECT_TRUE(Exists(vl::Engine().scriptPath));  // our own stays
  for (const Case& c : cases) {
    std::string path = dir + "/" + c.name;
    c.kind == Kind::kFolder ? rmdir(path.c_str()) : unlink(path.c_str());
  }
  if (!root) GTEST_SKIP() << "another user's look-alike needs root to make; the rest was checked";
}

TEST(RunFiles, StartKeepsTheNewestLogsOfEndedProcessesAndAllOfRunningOnes) {
  constexpr size_t kKept = 5;
  const std::string dir = vl::Engine().tempDirectory;
  for (const std::string& name : Entries(dir))  // logs of earlier tests' children
    if (name.rfind("VL-log-", 0) == 0 && dir + "/" + name != vl::Engine().logPath)
      unlink((dir + "/" + name).c_str());
  std::vector<pid_t> dead = UnusedPids(kKept + 2);
  ASSERT_EQ(dead.size(), kKept + 2);
  auto plant = [&](const std::string& path, int minutesAgo) {
    vltest::WriteFile(path, std::string(kLogHeader) + "\n");
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= minutesAgo * 60;
    times[1] = times[0];
    ASSERT_EQ(utimes(path.c_str(), times), 0);
  };
  // Ended processes, newest first; a running one, oldest of all; a look-alike.
  for (size_t i = 0; i < dead.size(); ++i) plant(LogOf(dir, dead[i]), int(10 * (i + 1)));
  std::string running = LogOf(dir, getppid());
  plant(running, 1000);
  std::string lookAlike = LogOf(dir, dead.back()) + ".old";
  plant(lookAlike, 2000);

  EndVL();
  ASSERT_EQ(InitVL(nullptr), 0);
  EndVL();
  for (size_t i = 0; i < dead.size(); ++i)
    EXPECT_EQ(Exists(LogOf(dir, dead[i])), i < kKept) << "log " << i << " of the ended ones";
  EXPECT_TRUE(Exists(running));
  EXPECT_TRUE(Exists(lookAlike));
  EXPECT_TRUE(vl::RunLogIsOpen());
  EXPECT_TRUE(Exists(vl::Engine().logPath));
  for (pid_t p : dead) unlink(LogOf(dir, p).c_str());
  unlink(running.c_str());
  unlink(lookAlike.c_str());
}
