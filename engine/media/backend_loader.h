// The three backend modules as the media layer sees them: which are loaded,
// and their bound functions. VideoFileInit and VideoFileEnd (declared with
// the engine stages) load and unload them.
#pragma once

#include "backends/contract/vl_backend.h"

namespace vl {

// One backend's functions, bound by their exported names. Version and
// PutPrepare exist only where the backend offers them.
template <typename Record>
struct BackendFunctions {
  int (*init)();
  void (*end)();
  int (*version)();
  int (*open)(const char* path, Record* rec);
  int (*close)(Record* rec);  // 0, or an output file's failure
  int (*setOutputSize)(Record* rec, int width, int height, int mode);
  void (*seek)(Record* rec, float seconds);
  void (*setPlaybackRate)(Record* rec, float fps);
  void (*prepareFrame)(Record* rec, float seconds);
  int (*getFrame)(Record* rec, float seconds);
  int (*getAudio)(Record* rec, float start, float duration);
  int (*create)(const char* path, Record* rec);
  int (*putFrame)(Record* rec, float seconds);
  int (*putAudio)(Record* rec, float seconds);
  int (*putPrepare)(Record* rec);
};

using WmFunctions = BackendFunctions<WM9struct>;
using QtFunctions = BackendFunctions<QTstruct>;
using DsFunctions = BackendFunctions<DSstruct>;

// The functions of a loaded, initialised backend; null when it is not.
const WmFunctions* WindowsMedia();
const QtFunctions* QuickTime();
const DsFunctions* DirectShow();

// DirectShow serves every media kind only when its version is above
// VL_DS_GENERAL_USE_VERSION; otherwise only the AVI procedure uses it.
bool DirectShowInGeneralUse();

// Number of VideoFileInit calls not yet matched by VideoFileEnd.
int MediaInitCount();

// The media layer with its backends: started by the engine and by each
// render, stopped as often as started. 0 or a negative code.
int VideoFileInit();
void VideoFileEnd();

// The bits MediaLibraryStatus reports (bit 0 Windows Media, bit 1
// QuickTime, bit 2 DirectShow): set as backends load and unload.
void SetMediaLibraryStatus(int bits);
int MediaLibraryStatusBits();

}  // namespace vl
