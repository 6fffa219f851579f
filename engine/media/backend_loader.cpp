#include "engine/media/backend_loader.h"

#include <mutex>
#include <string>
#include <type_traits>

#include "engine/core/engine_info.h"
#include "engine/core/runlog.h"
#include "engine/datalogger/logger_layouts.h"
#include "engine/media/media_context.h"
#include "engine/media/overlay_handlers.h"

namespace vl {
namespace {

BackendLoaderState& Loader() { return MediaCtx().backends; }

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

void PublishStatus(const BackendLoaderState& loader) {
  int bits = 0;
  if (loader.windowsMedia.loaded) bits |= kWindowsMediaTexts.statusBit;
  if (loader.quickTime.loaded) bits |= kQuickTimeTexts.statusBit;
  if (loader.directShow.loaded) bits |= kDirectShowTexts.statusBit;
  SetMediaLibraryStatus(bits);
}

// The functions of a backend that is loaded, else null.
template <typename Record>
const BackendFunctions<Record>* IfLoaded(const LoadedBackend<Record>& backend) {
  return backend.loaded ? &backend.functions : nullptr;
}

}  // namespace

void SetMediaLibraryStatus(int bits) { Loader().status.store(bits & 7); }
int MediaLibraryStatusBits() { return Loader().status.load(); }

const WmFunctions* WindowsMedia() { return IfLoaded(Loader().windowsMedia); }
const QtFunctions* QuickTime() { return IfLoaded(Loader().quickTime); }
const DsFunctions* DirectShow() { return IfLoaded(Loader().directShow); }
bool DirectShowInGeneralUse() { return Loader().dsGeneralUse.load(); }

int MediaInitCount() {
  BackendLoaderState& loader = Loader();
  std::lock_guard lock(loader.mutex);
  return loader.initCount;
}

int VideoFileInit() {
  BackendLoaderState& loader = Loader();
  std::lock_guard lock(loader.mutex);
  if (loader.initCount == 0) {
    LoadBackend(loader.windowsMedia, kWindowsMediaTexts, false, true);
    LoadBackend(loader.quickTime, kQuickTimeTexts, false, false);
    if (LoadBackend(loader.directShow, kDirectShowTexts, true, true) == 0)
      loader.dsGeneralUse =
          loader.directShow.functions.version() > VL_DS_GENERAL_USE_VERSION;
    PublishStatus(loader);
    FillLoggerLayoutTable();
  }
  ++loader.initCount;
  return 0;
}

void VideoFileEnd() {
  BackendLoaderState& loader = Loader();
  std::lock_guard lock(loader.mutex);
  if (loader.initCount > 1) {
    --loader.initCount;
    return;
  }
  if (loader.initCount == 0) return;  // never started: nothing to unload
  loader.initCount = 0;
  Release(loader.directShow);
  Release(loader.quickTime);
  Release(loader.windowsMedia);
  PublishStatus(loader);
}

}  // namespace vl
