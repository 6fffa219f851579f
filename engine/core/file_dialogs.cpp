// FileDialog: the engine picks title, filter and default extension for a
// purpose; the front end's registered handler shows the dialog.
#include <cstring>
#include <mutex>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/core_context.h"
#include "engine/core/file_filter.h"
#include "engine/platform/ascii.h"

namespace vl {
namespace {

struct DialogPurpose {
  const char* title;
  const char* filter;
  const char* defaultExt;
  bool save;
};

constexpr DialogPurpose kPurposes[] = {
    {"Open Project...", "Project Files|*.VLP|All files|*.*|", "vlp", false},
    {"Save Project As...", "Project File|*.VLP|All files|*.*|", "vlp", true},
    {"Import Display Positions...", "Project Files|*.VLP|All files|*.*|", "vlp", false},
    {"Create AVI File...", "Audio Video Interleave (AVI)|*.AVI|All files|*.*|", "avi", true},
    {"Create Windows Media Video File...", "Windows Media Video (WMV)|*.WMV|All files|*.*|", "wmv",
     true},
    {"Export Video Frame...", "Bitmap Image|*.BMP|All files|*.*|", "bmp", true},
    {"Create QuickTime Movie File...", "QuickTime Movie|*.MOV;*.QT|All files|*.*|", "mov", true},
    {"Export Leaderboard Data...", "Leaderboard File|*.VLLB|All files|*.*|", "vllb", true},
    {"Import Leaderboard Data...", "Leaderboard File|*.VLLB|All files|*.*|", "vllb", false},
    {"Export Datalogger Overlay Options...", "Datalogger Overlay Options|*.VLLO|All files|*.*|",
     "vllo", true},
    {"Import Datalogger Overlay Options...", "Datalogger Overlay Options|*.VLLO|All files|*.*|",
     "vllo", false},
    {"Export Datalogger Format Profile...",
     "Datalogger File Configuration Profile|*.VLLC|All files|*.*|", "vllc", true},
    {"Import Datalogger Format Profile...",
     "Datalogger File Configuration Profile|*.VLLC|All files|*.*|", "vllc", false},
};

constexpr int kPathBufferSize = 2048;

// The caller's copies of the answers, valid until the same thread asks again.
thread_local char t_chosenPath[kPathBufferSize];
thread_local std::string t_qtFilter;

}  // namespace
}  // namespace vl

using namespace vl;

extern "C" VL_API void SetFileDialogHandler(VlFileDialogHandler fn, void* ctx) {
  FileDialogState& state = CoreCtx().fileDialog;
  std::lock_guard lock(state.mutex);
  state.handler = fn;
  state.handlerContext = ctx;
}

extern "C" VL_API const char* FileDialog(const char* initialName, int type) {
  if (type < 0 || type >= int(std::size(kPurposes))) return nullptr;
  VlFileDialogHandler handler;
  void* context;
  {
    FileDialogState& state = CoreCtx().fileDialog;
    std::lock_guard lock(state.mutex);
    handler = state.handler;
    context = state.handlerContext;
  }
  if (!handler) return nullptr;
  // The dialog starts with the initial name and writes the choice over it.
  std::string_view initial = CutAtCharBoundary(initialName ? initialName : "", kPathBufferSize - 1);
  char initialCopy[kPathBufferSize] = {};
  std::memcpy(initialCopy, initial.data(), initial.size());
  std::memcpy(t_chosenPath, initialCopy, sizeof t_chosenPath);
  const DialogPurpose& purpose = kPurposes[type];
  int confirmed = handler(context, type, purpose.save ? 1 : 0, purpose.title, purpose.filter,
                          purpose.defaultExt, initialCopy, t_chosenPath, kPathBufferSize);
  t_chosenPath[kPathBufferSize - 1] = '\0';
  if (!confirmed || t_chosenPath[0] == '\0') return nullptr;
  return t_chosenPath;
}

extern "C" VL_API const char* FileDialogQtFilter(const char* filter) {
  t_qtFilter = QtFilterFromPipeFilter(filter ? filter : "");
  return t_qtFilter.c_str();
}
