#include "engine/session/project_load.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/engine_info.h"
#include "engine/core/model_names.h"
#include "engine/core/media_hooks.h"
#include "engine/core/model_tables.h"
#include "engine/core/project_reader.h"
#include "engine/core/runlog.h"
#include "engine/platform/byte_io.h"
#include "engine/platform/regular_file.h"
#include "engine/playback/render_thread.h"
#include "engine/script/script_files.h"
#include "engine/session/new_project.h"
#include "engine/session/project_paths.h"

// Where a newer release can be downloaded; set by the build (VL_VENDOR_URL).
#ifndef VL_VENDOR_URL
#define VL_VENDOR_URL ""
#endif

namespace vl {
namespace {

constexpr const char* kVendorUrl = VL_VENDOR_URL;

int ReadProjectFile(const char* path, bool positionsOnly) {
  // A FIFO or a device must not block the load: regular files only.
  const int fd = OpenRegularFile(path);
  if (fd < 0) return kProjectCannotOpen;
  FileByteSource source(fd);
  ProjectReadOptions options;
  options.positionsOnly = positionsOnly;
  options.makeAbsolute = [path](char* fileName) { ConvertRelativePath(path, fileName, true); };
  int release = 0;
  int result = ReadProject(source, Model(), options, &release);
  ::close(fd);
  if (release > kAppRelease)
    LogMessage(VL_LOG_INFO,
               "This project file was created with a newer release of this program. For better "
               "compatibility, it is recommended that you download the latest release from %s",
               kVendorUrl);
  return result;
}

// The positions of the undo point taken before an import, copied back.
void RestoreImportedPositions() {
  ModelTables& model = Model();
  const ModelTables& saved = SavedModel();
  std::memcpy(model.positions, saved.positions, sizeof(PositionRecord) * size_t(saved.positionCount));
  model.positionCount = saved.positionCount;
}

// Reports every source whose media file cannot be used, as building the
// script would. The name stays: the file may only be out of reach for now.
void ReportMissingMedia() {
  const ModelTables& model = Model();
  for (int i = 0; i < model.sourceCount; ++i) {
    const SourceInfo& info = model.sourceInfo[i];
    std::string file(FieldText(info.fileName));
    if (file.empty() || MediaKindOfFile(file.c_str()) >= 1) continue;
    LogMessage(VL_LOG_ERROR,
               "File not found or not supported: '%s'\nThis media source (%s) will be "
               "ignored until you select a valid media file for it.",
               file.c_str(), std::string(FieldText(info.name)).c_str());
  }
}

}  // namespace

int LoadProjectFile(const char* path, bool positionsOnly) {
  if (positionsOnly) {
    TakeUndoPoint();
  } else {
    // Before InitVL there is no render thread to stop (and StopPlayback
    // would wait its whole time-out for one).
    if (EngineInitialised()) StopPlayback();
    if (RenderThreadPlaying() || RenderIsRunning()) {
      LogMessage(VL_LOG_FILE, "LoadProject() failed with code %d", int(kProjectRenderBusy));
      return kProjectRenderBusy;
    }
    NewProjectStage();
  }

  int result = ReadProjectFile(path, positionsOnly);
  MarkModelChanged();
  if (result != kProjectLoaded) {
    LogMessage(VL_LOG_FILE, "LoadProject() failed with code %d", result);
    if (positionsOnly) RestoreImportedPositions();
    else NewProjectStage();
  }
  ReportMissingMedia();
  if (!positionsOnly) TakeUndoPoint();
  return result;
}

}  // namespace vl
