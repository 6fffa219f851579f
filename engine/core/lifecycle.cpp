#include "engine/core/lifecycle.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/engine_stages.h"
#include "engine/core/run_files.h"
#include "engine/core/runlog.h"
#include "engine/core/tangents.h"
#include "engine/platform/message_sink.h"
#include "engine/platform/paths.h"
#include "engine/platform/process.h"

namespace vl {
namespace {

EngineInfo g_info;
std::atomic<bool> g_initialised{false};
std::atomic<void*> g_ownerWindow{nullptr};
std::atomic<int> g_mediaLibraryStatus{0};
std::mutex g_lifecycleMutex;  // InitVL and EndVL never overlap

// The process whose StartRunFiles made the log and script, until unload. A
// forked child has its own pid: it makes files of its own and never removes
// its parent's.
pid_t g_runFilesOwner = 0;

int StartOsCheck() { return CheckOperatingSystem() ? 0 : -1; }
int StartTangents() { BuildTangentTable(); return 0; }
int StartNet() { InitNet(); return 0; }
int StartModelTables() { ResetSourceTables(); return 0; }
int StartFonts() { SetupFonts(); return 0; }
int StartProject() { NewProjectStage(); return 0; }
int StartWorkers() { StartCopyVideoThreads(); return 0; }
void StopRenderThreads() {
  EndRenderThread();
  PreviewEnd();
}

// InitVL's stages in their order, with the codes InitVL returns.
const EngineStage kInitStages[] = {
    {"run files", StartRunFiles, nullptr, 0},
    {"operating system check", StartOsCheck, nullptr, -99},
    {"tangent table", StartTangents, nullptr, 0},
    {"networking", StartNet, NetEnd, 0},
    {"source tables", StartModelTables, EmptyModel, 0},
    {"built-in positions", SetupBuiltinPositions, nullptr, -2},
    {"event list", SetupEventList, nullptr, -3},
    {"media library", VideoFileInit, VideoFileEnd, -4},
    {"render thread", StartRenderThread, StopRenderThreads, -5},
    {"fonts", StartFonts, ForgetFonts, 0},
    {"new project", StartProject, nullptr, 0},
    {"copy-video workers", StartWorkers, EndCopyVideoThreads, 0},
};

// The private folder, this process's run log and script file, and the
// first log lines.
void MakeRunFiles() {
  PrivateTempDir dir = ResolvePrivateTempDir();
  if (dir.path.empty()) {
    LogMessage(VL_LOG_WARN, "No private temporary folder (%s); running without a run log",
               dir.refusal.c_str());
    return;
  }
  g_info.tempDirectory = dir.path;
  g_info.freshTempDirectory = dir.fresh;
  g_info.logPath = dir.path + "/" + LogFileName(getpid());
  RunLogOpen(g_info.logPath, g_info.instanceId);
  if (dir.fresh) {
    std::string why = dir.refusal + "; using the new folder '" + dir.path + "' instead";
    LogMessage(VL_LOG_FILE, "%s", why.c_str());
    WriteStderrLine("Warning!", why.c_str());
  }
  g_info.scriptPath = CreateScriptFile(dir.path, getpid(), g_info.instanceId);

  LogMessage(VL_LOG_FILE, "Executable: '%s'", g_info.executablePath.c_str());
  LogMessage(VL_LOG_FILE, "App Name: '%s' Ver: '%s' Release: %d", kAppName, kAppVersion,
             kAppRelease);
  LogMessage(VL_LOG_FILE, "Script file: '%s'", g_info.scriptPath.c_str());
}

}  // namespace

const EngineInfo& Engine() { return g_info; }

uint32_t MakeInstanceId(pid_t pid, uint32_t randomBits) {
  constexpr uint32_t kPidBits = 22;  // the kernel's largest pid_max is 2^22
  constexpr uint32_t kPidMask = (uint32_t(1) << kPidBits) - 1;
  return (randomBits << kPidBits) | (uint32_t(pid) & kPidMask);
}

void SetMediaLibraryStatus(int bits) { g_mediaLibraryStatus.store(bits & 7); }

bool EngineInitialised() { return g_initialised.load(); }

void* OwnerWindow() { return g_ownerWindow.load(); }

int RunEngineStages(const EngineStage* stages, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (stages[i].start() == 0 || stages[i].failureCode == 0) continue;
    LogMessage(VL_LOG_FILE, "InitVL() - %s failed, undoing the stages started", stages[i].name);
    for (size_t j = i; j-- > 0;)
      if (stages[j].stop) stages[j].stop();
    return stages[i].failureCode;
  }
  return 0;
}

void EngineLoad() {
  g_initialised = false;
  g_mediaLibraryStatus = 0;
  g_runFilesOwner = 0;
  g_info = EngineInfo{};
  g_info.executablePath = ExecutablePath();
}

int StartRunFiles() {
  if (g_runFilesOwner != getpid()) {
    // The ID names the process in its log lines: made with its files.
    g_runFilesOwner = getpid();
    g_info.instanceId = MakeInstanceId(getpid(), RandomBits32());
    MakeRunFiles();
  }
  if (!g_info.tempDirectory.empty()) RemoveLeftoverFiles(g_info.tempDirectory, kKeptEndedLogs);
  return 0;
}

void EngineUnload() {
  const bool ours = g_runFilesOwner == getpid();
  RunLogClose();
  g_runFilesOwner = 0;
  if (!ours) return;
  if (!g_info.scriptPath.empty()) unlink(g_info.scriptPath.c_str());
  if (g_info.freshTempDirectory) {
    // Nobody would look for it again; rmdir leaves it if others' files are in it.
    unlink(g_info.logPath.c_str());
    rmdir(g_info.tempDirectory.c_str());
  }
}

}  // namespace vl

using namespace vl;

extern "C" VL_API int InitVL(void* ownerWindow) {
  std::lock_guard lock(g_lifecycleMutex);
  g_ownerWindow = ownerWindow;
  if (g_initialised) return 0;  // already running: only the owner changes
  LogMessage(VL_LOG_TRACE, "InitVL() - Start");
  int result = RunEngineStages(kInitStages, std::size(kInitStages));
  if (result != 0) return result;
  LogMessage(VL_LOG_TRACE, "InitVL() - End");
  g_initialised = true;
  return 0;
}

extern "C" VL_API void EndVL(void) {
  std::lock_guard lock(g_lifecycleMutex);
  if (!g_initialised.exchange(false)) return;
  LogMessage(VL_LOG_TRACE, "EndVL() - Start");
  StopRenderThreads();
  ScriptFilesEnd();  // its handles belong to the backends about to unload
  VideoFileEnd();
  NetEnd();
  EmptyModel();
  EndCopyVideoThreads();
  ForgetFonts();
  LogMessage(VL_LOG_TRACE, "EndVL() - End");
}

extern "C" VL_API int MediaLibraryStatus(void) { return g_mediaLibraryStatus.load(); }

extern "C" VL_API const char* GetAppVersion(void) { return kAppVersion; }
