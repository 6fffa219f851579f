#include "engine/media/backend_loader.h"

#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/core/engine_info.h"
#include "engine/core/runlog.h"
#include "engine/media/overlay_handlers.h"
#include "engine/platform/dynlib.h"

namespace vl {
namespace {

// Bits of the backends loaded, for MediaLibraryStatus; any thread reads them.
std::atomic<int> g_mediaLibraryStatus{0};


// What the loader says about one backend. The load failure and missing
// interface texts are error boxes; the init failure level differs.
struct BackendTexts {
  const char* file;
  const char* prefix;
  const char* loadFailed;
  const char* missingInterface;
  const char* initFailed;  // followed by the code
  int initFailedLevel;
  const char* enabled;
  int statusBit;
};

constexpr BackendTexts kWindowsMediaTexts = {
    "VLWM9.so",
    "WM9",
    "Could not load VLWM9.so! Windows Media support will not be fully available. You may need "
    "to re-install this program.",
    "Could not find interface in VLWM9.so! File may be corrupted. Windows Media support will not "
    "be fully available. You may need to re-install this program.",
    "Windows Media initialization failed!\nPlease install the FFmpeg libraries (libavformat, "
    "libavcodec) with Windows Media (ASF) support.\nError code: ",
    VL_LOG_ERROR,
    "Windows Media support enabled",
    1,
};

constexpr BackendTexts kQuickTimeTexts = {
    "VLQT.so",
    "Qt",
    "Could not load VLQT.so! QuickTime support will not be available. You may need to "
    "re-install the program.",
    "Could not find interface in VLQT.so! File may be corrupted. QuickTime support will not be "
    "available. You may need to re-install this program.",
    "QuickTime initialization failed!\nPlease install the FFmpeg libraries (libavformat, "
    "libavcodec, libswscale, libswresample).\nError code: ",
    VL_LOG_FILE,
    "QuickTime support enabled",
    2,
};

constexpr BackendTexts kDirectShowTexts = {
    "VLDS.so",
    "Ds",
    "Could not load VLDS.so! DirectShow codec support will not be available.",
    "Could not find interface in VLDS.so! File may be corrupted. DirectShow codec support will "
    "not be available. You may need to re-install this program.",
    "DirectShow initialization failed!\nIt may be not installed or not a compatible "
    "version.\nError code: ",
    VL_LOG_FILE,
    "DirectShow support enabled",
    4,
};

template <typename Record>
struct LoadedBackend {
  DynamicLibrary library;
  BackendFunctions<Record> functions{};
  std::atomic<bool> loaded{false};
};

LoadedBackend<WM9struct> g_windowsMedia;
LoadedBackend<QTstruct> g_quickTime;
LoadedBackend<DSstruct> g_directShow;
std::atomic<bool> g_dsGeneralUse{false};
std::mutex g_loaderMutex;  // the count and the loads change together
int g_initCount = 0;

template <typename Fn>
bool BindOne(const DynamicLibrary& library, const char* prefix, const char* name, Fn* slot) {
  *slot = library.function<Fn>((std::string(prefix) + name).c_str());
  return *slot != nullptr;
}

// Binds every function the engine uses; false when any is missing (those
// found stay bound, so that End can still be called).
template <typename Record>
bool BindAll(const DynamicLibrary& lib, const char* p, BackendFunctions<Record>* f,
             bool withVersion, bool withPutPrepare) {
  bool ok = true;
  ok &= BindOne(lib, p, "Init", &f->init);
  ok &= BindOne(lib, p, "End", &f->end);
  if (withVersion) ok &= BindOne(lib, p, "Version", &f->version);
  ok &= BindOne(lib, p, "Open", &f->open);
  ok &= BindOne(lib, p, "Close", &f->close);
  ok &= BindOne(lib, p, "SetOutputSize", &f->setOutputSize);
  ok &= BindOne(lib, p, "Seek", &f->seek);
  ok &= BindOne(lib, p, "SetPlaybackRate", &f->setPlaybackRate);
  ok &= BindOne(lib, p, "PrepareFrame", &f->prepareFrame);
  ok &= BindOne(lib, p, "GetFrame", &f->getFrame);
  ok &= BindOne(lib, p, "GetAudio", &f->getAudio);
  ok &= BindOne(lib, p, "Create", &f->create);
  ok &= BindOne(lib, p, "PutFrame", &f->putFrame);
  ok &= BindOne(lib, p, "PutAudio", &f->putAudio);
  if (withPutPrepare) ok &= BindOne(lib, p, "PutPrepare", &f->putPrepare);
  return ok;
}

// Calls End when it was bound, then releases the library. End always
// returns before the code it runs is unmapped.
template <typename Record>
void Release(LoadedBackend<Record>& backend) {
  backend.loaded = false;
  if (backend.functions.end) backend.functions.end();
  backend.functions = {};
  backend.library.close();
}

// 0 loaded; -1 library not loaded; -2 an interface is missing; -3 Init failed.
template <typename Record>
int LoadBackend(LoadedBackend<Record>& backend, const BackendTexts& texts, bool withVersion,
                bool withPutPrepare) {
  backend.loaded = false;
  backend.functions = {};
  std::string why;
  if (!backend.library.openFromPluginDirectory(texts.file, &why)) {
    LogMessage(VL_LOG_FILE, "Loading %s failed: %s", texts.file, why.c_str());
    LogMessage(VL_LOG_ERROR, "%s", texts.loadFailed);
    return -1;
  }
  if (!BindAll(backend.library, texts.prefix, &backend.functions, withVersion, withPutPrepare)) {
    Release(backend);
    LogMessage(VL_LOG_ERROR, "%s", texts.missingInterface);
    return -2;
  }
  int code = backend.functions.init();
  if (code != 0) {
    Release(backend);
    LogMessage(texts.initFailedLevel, "%s%d", texts.initFailed, code);
    return -3;
  }
  backend.loaded = true;
  LogMessage(VL_LOG_FILE, "%s", texts.enabled);
  return 0;
}

void PublishStatus() {
  int bits = 0;
  if (g_windowsMedia.loaded) bits |= kWindowsMediaTexts.statusBit;
  if (g_quickTime.loaded) bits |= kQuickTimeTexts.statusBit;
  if (g_directShow.loaded) bits |= kDirectShowTexts.statusBit;
  SetMediaLibraryStatus(bits);
}

}  // namespace

void SetMediaLibraryStatus(int bits) { g_mediaLibraryStatus.store(bits & 7); }
int MediaLibraryStatusBits() { return g_mediaLibraryStatus.load(); }

const WmFunctions* WindowsMedia() { return g_windowsMedia.loaded ? &g_windowsMedia.functions : nullptr; }
const QtFunctions* QuickTime() { return g_quickTime.loaded ? &g_quickTime.functions : nullptr; }
const DsFunctions* DirectShow() { return g_directShow.loaded ? &g_directShow.functions : nullptr; }
bool DirectShowInGeneralUse() { return g_dsGeneralUse.load(); }

int MediaInitCount() {
  std::lock_guard lock(g_loaderMutex);
  return g_initCount;
}

int VideoFileInit() {
  std::lock_guard lock(g_loaderMutex);
  if (g_initCount == 0) {
    LoadBackend(g_windowsMedia, kWindowsMediaTexts, false, true);
    LoadBackend(g_quickTime, kQuickTimeTexts, false, false);
    if (LoadBackend(g_directShow, kDirectShowTexts, true, true) == 0)
      g_dsGeneralUse = g_directShow.functions.version() > VL_DS_GENERAL_USE_VERSION;
    PublishStatus();
  }
  ++g_initCount;
  return 0;
}

void VideoFileEnd() {
  std::lock_guard lock(g_loaderMutex);
  if (g_initCount > 1) {
    --g_initCount;
    return;
  }
  if (g_initCount == 0) return;  // never started: nothing to unload
  g_initCount = 0;
  Release(g_directShow);
  Release(g_quickTime);
  Release(g_windowsMedia);
  PublishStatus();
}

}  // namespace vl
