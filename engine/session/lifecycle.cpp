#include "engine/session/lifecycle.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/events.h"
#include "engine/core/model_tables.h"
#include "engine/core/os_check.h"
#include "engine/core/positions.h"
#include "engine/core/run_files.h"
#include "engine/core/runlog.h"
#include "engine/core/tangents.h"
#include "engine/core/update_check.h"
#include "engine/media/backend_loader.h"
#include "engine/platform/message_sink.h"
#include "engine/platform/paths.h"
#include "engine/platform/process.h"
#include "engine/playback/eyedropper.h"
#include "engine/playback/preview_area.h"
#include "engine/playback/render_thread.h"
#include "engine/playback/source_picture.h"
#include "engine/render/compose/copy_workers.h"
#include "engine/render/compose/simd_rows.h"
#include "engine/render/text/fonts.h"
#include "engine/script/script_files.h"
#include "engine/session/engine_context.h"
#include "engine/session/engine_hooks.h"
#include "engine/session/new_project.h"

namespace vl {
namespace {

int StartOsCheck() { return CheckOperatingSystem() ? 0 : -1; }
int StartTangents() { BuildTangentTable(); return 0; }
// The compositor's row kernels for this processor, chosen once here rather
// than by the first frame drawn.
int StartRowKernels() { ActiveRowKernels(); return 0; }
int StartNet() { return InitNet(); }
int StartModelTables() { ResetSourceTables(); return 0; }
int StartFonts() { SetupFonts(); return 0; }
int StartWorkers() { StartCopyVideoThreads(); return 0; }
int StartProject() { NewProjectStage(); return 0; }
void StopRenderThreads() {
  EndRenderThread();
  PreviewEnd();
  // The front end's sinks are not called after the engine ends.
  ReleaseSourcePicture();
}

// InitVL's stages in their order, with the codes InitVL returns. EndVL stops
// them in reverse: the render thread first, since it uses everything below
// it, and the open files before the backends that own their handles.
const EngineStage kInitStages[] = {
    {"run files", StartRunFiles, nullptr, 0},
    {"operating system check", StartOsCheck, nullptr, -99},
    {"tangent table", StartTangents, nullptr, 0},
    {"row kernels", StartRowKernels, nullptr, 0},
    {"networking", StartNet, NetEnd, 0},
    {"source tables", StartModelTables, EmptyModel, 0},
    {"built-in positions", SetupBuiltinPositions, nullptr, -2},
    {"event list", SetupEventList, nullptr, -3},
    {"media library", VideoFileInit, VideoFileEnd, -4},
    {"fonts", StartFonts, ForgetFonts, 0},
    {"copy-video workers", StartWorkers, EndCopyVideoThreads, 0},
    {"new project", StartProject, ScriptFilesEnd, 0},
    {"eyedropper", EyedropperStageStart, EyedropperStageEnd, 0},
    {"render thread", StartRenderThread, StopRenderThreads, -5},
};

// The private folder, this process's run log and script file, and the
// first log lines.
void MakeRunFiles() {
  EngineInfo& info = MutableEngineInfo();
  PrivateTempDir dir = ResolvePrivateTempDir();
  if (dir.path.empty()) {
    LogMessage(VL_LOG_WARN, "No private temporary folder (%s); running without a run log",
               dir.refusal.c_str());
    return;
  }
  info.tempDirectory = dir.path;
  info.freshTempDirectory = dir.fresh;
  info.logPath = dir.path + "/" + LogFileName(getpid());
  RunLogOpen(info.logPath, info.instanceId);
  if (dir.fresh) {
    std::string why = dir.refusal + "; using the new folder '" + dir.path + "' instead";
    LogMessage(VL_LOG_FILE, "%s", why.c_str());
    WriteStderrLine("Warning!", why.c_str());
  }
  info.scriptPath = CreateScriptFile(dir.path, getpid(), info.instanceId);

  LogMessage(VL_LOG_FILE, "Executable: '%s'", info.executablePath.c_str());
  LogMessage(VL_LOG_FILE, "App Name: '%s' Ver: '%s' Release: %d", kAppName, kAppVersion,
             kAppRelease);
  LogMessage(VL_LOG_FILE, "Script file: '%s'", info.scriptPath.c_str());
}

// Unsets the current context and destroys it; the context of an engine
// still started (InitVL without EndVL) is left alive instead, since its
// threads read it until the process ends.
void DropCurrentContext() {
  PlatformContext* context = CurrentContextBase();
  if (!context || EngineInitialised()) return;
  SetCurrentContext(nullptr);
  delete context;
}

void RemoveRunFiles() {
  const EngineInfo& info = Engine();
  pid_t& owner = EngineCtx().session.runFilesOwner;
  const bool ours = owner == getpid();
  RunLogClose();
  owner = 0;
  if (!ours) return;
  if (!info.scriptPath.empty()) unlink(info.scriptPath.c_str());
  if (info.freshTempDirectory) {
    // Nobody would look for it again; rmdir leaves it if others' files are in it.
    unlink(info.logPath.c_str());
    rmdir(info.tempDirectory.c_str());
  }
}

}  // namespace

void* OwnerWindow() { return EngineCtx().session.ownerWindow.load(); }

int RunEngineStages(const EngineStage* stages, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (stages[i].start() == 0 || stages[i].failureCode == 0) continue;
    LogMessage(VL_LOG_FILE, "InitVL() - %s failed, undoing the stages started", stages[i].name);
    StopEngineStages(stages, i);
    return stages[i].failureCode;
  }
  return 0;
}

void StopEngineStages(const EngineStage* stages, size_t count) {
  for (size_t j = count; j-- > 0;)
    if (stages[j].stop) stages[j].stop();
}

void PrepareLoadedContext() {
  InstallEngineHooks();
  MutableEngineInfo().executablePath = ExecutablePath();
}

void EngineLoad() {
  // A second load without an unload starts over with a fresh context.
  DropCurrentContext();
  SetCurrentContext(new EngineContext);
  PrepareLoadedContext();
}

void ShareRunFiles(const EngineContext& from) {
  MutableEngineInfo() = from.engine.info;
  EngineCtx().session.runFilesOwner = from.session.runFilesOwner;
  RunLogShare(from.runLog);
}

int StartRunFiles() {
  EngineInfo& info = MutableEngineInfo();
  pid_t& owner = EngineCtx().session.runFilesOwner;
  if (owner != getpid()) {
    // The ID names the process in its log lines: made with its files.
    owner = getpid();
    info.instanceId = MakeInstanceId(getpid(), RandomBits32());
    MakeRunFiles();
  }
  if (!info.tempDirectory.empty()) RemoveLeftoverFiles(info.tempDirectory, kKeptEndedLogs);
  return 0;
}

void EngineUnload() {
  if (!CurrentContextBase()) return;  // unloaded already
  RemoveRunFiles();
  DropCurrentContext();
}

}  // namespace vl

using namespace vl;

extern "C" VL_API int InitVL(void* ownerWindow) {
  SessionState& session = EngineCtx().session;
  std::lock_guard lock(session.lifecycleMutex);
  session.ownerWindow = ownerWindow;
  if (EngineInitialised()) return 0;  // already running: only the owner changes
  LogMessage(VL_LOG_TRACE, "InitVL() - Start");
  int result = RunEngineStages(kInitStages, std::size(kInitStages));
  if (result != 0) return result;
  LogMessage(VL_LOG_TRACE, "InitVL() - End");
  SetEngineInitialised(true);
  return 0;
}

extern "C" VL_API void EndVL(void) {
  std::lock_guard lock(EngineCtx().session.lifecycleMutex);
  if (!EngineInitialised()) return;
  SetEngineInitialised(false);
  LogMessage(VL_LOG_TRACE, "EndVL() - Start");
  StopEngineStages(kInitStages, std::size(kInitStages));
  LogMessage(VL_LOG_TRACE, "EndVL() - End");
}

extern "C" VL_API int MediaLibraryStatus(void) { return MediaLibraryStatusBits(); }

extern "C" VL_API const char* GetAppVersion(void) { return kAppVersion; }
