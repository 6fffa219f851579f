#include "engine/core/lifecycle.h"

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/engine_stages.h"
#include "engine/core/runlog.h"
#include "engine/core/tangents.h"
#include "engine/platform/clock.h"
#include "engine/platform/message_sink.h"
#include "engine/platform/numbers.h"
#include "engine/platform/paths.h"

namespace vl {
namespace {

EngineInfo g_info;
std::atomic<bool> g_initialised{false};
std::atomic<void*> g_ownerWindow{nullptr};
std::atomic<int> g_mediaLibraryStatus{0};
std::mutex g_lifecycleMutex;  // InitVL and EndVL never overlap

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

}  // namespace

const EngineInfo& Engine() { return g_info; }

uint32_t MakeInstanceId(uint32_t tickCountMs, uint64_t calendarSeconds) {
  return tickCountMs * uint32_t(calendarSeconds);
}

std::string ScriptFileName(uint32_t instanceId) {
  char name[24];
  FormatC(name, sizeof name, "VL-%08X.tmp", instanceId);
  return name;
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
  g_info = EngineInfo{};
  g_info.instanceId = MakeInstanceId(TickCountMs(), uint64_t(std::time(nullptr)));

  std::string why;
  g_info.tempDirectory = ResolvePrivateTempDir(&why);
  if (g_info.tempDirectory.empty()) {
    ShowUserMessage(VL_LOG_WARN, "Warning!",
                    ("No private temporary folder (" + why + "); running without a run log")
                        .c_str());
  } else {
    g_info.logPath = g_info.tempDirectory + "/VL-log.csv";
    g_info.scriptPath = g_info.tempDirectory + "/" + ScriptFileName(g_info.instanceId);
    RunLogOpen(g_info.logPath, g_info.instanceId);
  }
  g_info.executablePath = ExecutablePath();

  LogMessage(VL_LOG_FILE, "Executable: '%s'", g_info.executablePath.c_str());
  LogMessage(VL_LOG_FILE, "App Name: '%s' Ver: '%s' Release: %d", kAppName, kAppVersion,
             kAppRelease);
  LogMessage(VL_LOG_FILE, "Script file: '%s'", g_info.scriptPath.c_str());
}

void EngineUnload() {
  if (!g_info.scriptPath.empty()) unlink(g_info.scriptPath.c_str());
  RunLogClose();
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
