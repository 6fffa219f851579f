// The engine as the front end calls it: thin wrappers over the exports of
// engine/api/velmora.h that the windows and dialogs use.
//
// - Texts go in and come out as QString, UTF-8 on the engine's side. A text
//   the engine returns points into its own storage (a model name, a
//   per-thread scratch buffer) and is copied at once, so a later call can
//   never change a QString handed out before. A null pointer from the
//   engine comes back as a null QString.
// - Result codes come back exactly as the engine gives them: their meaning
//   is documented per export in velmora.h, and the forms decide what to
//   tell the user.
// - The overlay records travel by value through the typed record exports,
//   never through the int parameter forms (those would carry a pointer in
//   an int).
// - Every call is marked on the EngineCallGate, so that messages the engine
//   logs on the GUI thread wait until the outermost call has returned.
#pragma once

#include <QString>

#include <concepts>
#include <cstdint>

#include "engine/api/velmora.h"
#include "frontend/shell/engine_call_gate.h"

namespace vlgui {

// The parameter number of each overlay record in the record exports.
template <typename Record>
struct OverlayRecordParam;
template <>
struct OverlayRecordParam<VlLoggerOpt> {
  static constexpr int value = VL_PARAM_LOGGER_OPT;
};
template <>
struct OverlayRecordParam<VlLeaderOptions> {
  static constexpr int value = VL_PARAM_LEADER;
};
template <>
struct OverlayRecordParam<VlLoggerConf> {
  static constexpr int value = VL_PARAM_LOGGER_CONF;
};

template <typename Record>
concept OverlayRecord = requires { OverlayRecordParam<Record>::value; };

// The options a gauge source's picture is drawn with: a datalogger's or a
// leaderboard's record, or none. The record must outlive the call.
class OverlayOptions {
 public:
  // Implicit, so a call passes the record itself.
  OverlayOptions() = default;
  OverlayOptions(const VlLoggerOpt& options) : record_(&options) {}
  OverlayOptions(const VlLeaderOptions& options) : record_(&options) {}
  const void* data() const { return record_; }

 private:
  const void* record_ = nullptr;
};

class EngineApi {
 public:
  explicit EngineApi(EngineCallGate& gate);

  // ---- Lifecycle and status
  int initVL(void* ownerWindow = nullptr);
  void endVL();
  int mediaLibraryStatus();
  QString appVersion();

  // ---- Project files and undo
  int newProject();
  int loadProject(const QString& path, bool importPositions);
  int saveProject(const QString& path);
  int setUndoPoint();
  int undo();
  uint32_t modelRevision();

  // ---- Media sources
  int sourceCount();
  QString sourceName(int index);
  int sourceIndex(const QString& name);
  QString sourceFileName(int index);
  int addSource(const QString& name);
  int copySource(const QString& existingName, const QString& newName);
  int renameSource(const QString& oldName, const QString& newName);
  int removeSource(const QString& name);
  int setSourceFileName(int index, const QString& path);
  int sourceParam(int index, int param);
  int setSourceParam(int index, int param, int value);
  // which: 0 start, 1 end, 2 offset.
  QString sourceTimeParam(int index, int which);
  int setSourceTimeParam(int index, int which, const QString& timeText);

  // A source's overlay record, copied whole.
  template <OverlayRecord Record>
  int getSourceRecord(int index, Record& out) {
    return getSourceRecordBytes(index, OverlayRecordParam<Record>::value, &out, int(sizeof out));
  }
  template <OverlayRecord Record>
  int setSourceRecord(int index, const Record& in) {
    return setSourceRecordBytes(index, OverlayRecordParam<Record>::value, &in, int(sizeof in));
  }
  // Back to the record's defaults.
  template <OverlayRecord Record>
  int resetSourceRecord(int index) {
    return setSourceRecordBytes(index, OverlayRecordParam<Record>::value, nullptr, 0);
  }

  // ---- Display positions
  int positionCount();
  QString positionName(int index);
  int positionIndex(const QString& name);
  int isPositionProtected(int index);
  int positionRenderOrder(int index);
  int setPositionRenderOrder(int index, int value);
  int addPosition(const QString& name);
  int copyPosition(const QString& existingName, const QString& newName);
  int renamePosition(const QString& oldName, const QString& newName);
  int removePosition(const QString& name);

  // ---- Timeline events and actions
  int eventCount();
  QString eventName(int event);
  int eventIndex(const QString& name);
  int addEvent(const QString& name);
  int renameEvent(const QString& oldName, const QString& newName);
  int removeEvent(const QString& name);
  int eventActionCount(int event);
  int eventActionType(int event, int action);
  int eventActionSourceID(int event, int action);

  // The effective record of the action's source after this event, and the
  // action's own copy of it.
  template <OverlayRecord Record>
  int getEventActionSourceRecord(int event, int action, Record& out) {
    return getEventActionRecordBytes(event, action, OverlayRecordParam<Record>::value, &out,
                                     int(sizeof out));
  }
  template <OverlayRecord Record>
  int setEventActionSourceRecord(int event, int action, const Record& in) {
    return setEventActionRecordBytes(event, action, OverlayRecordParam<Record>::value, &in,
                                     int(sizeof in));
  }
  template <OverlayRecord Record>
  int resetEventActionSourceRecord(int event, int action) {
    return setEventActionRecordBytes(event, action, OverlayRecordParam<Record>::value, nullptr, 0);
  }

  // ---- Time strings
  int validateTimeString(const QString& text);
  QString cleanTimeString(const QString& text);
  int timeStringSeconds(const QString& text);  // hundredths
  QString timeStringFromValue(float seconds);

  // ---- Project settings
  int prefsGet(int number);
  int prefsSet(int number, int value);

  // ---- File dialogs: the chosen path, or a null QString when cancelled.
  QString fileDialog(const QString& initialName, int type);

  // ---- Media file information
  int mediaFileType(const QString& path);
  int mediaFileLength(const QString& path);
  int guessMediaFileType(const QString& path);

  // ---- Datalogger layouts
  QString loggerLayoutName(int layout);

  // ---- Preview and playback
  int setPreviewArea(const VlFrameSink* sink, int width, int height);
  int redrawPreview();
  int playPreview(const QString& startTime, const QString& endTime, int width, int height,
                  int quality, float fps, int audioFormat, int sampleRate, bool conserveCpu);
  int stopPlayback();
  bool isPreviewPlaying();
  int previewTime();  // hundredths
  int setPreviewVolume(int volume);
  int runLength();  // hundredths
  int previewClick(int previewWidth, int previewHeight, int x, int y, float time, int mode);

  // ---- Source-frame pictures and frame export
  int drawSourceFrame(int source, bool absoluteTime, float time, const VlFrameSink* sink,
                      int width, int height, bool keepRatio, int mirroring, float rotation,
                      OverlayOptions options = {}, const VlLoggerConf* config = nullptr);
  int redrawSourceFrame();
  int drawFilePreview(const QString& path, float time, const VlFrameSink* sink, int width,
                      int height);
  int exportSourceFrame(int source, float time, const QString& path, OverlayOptions options = {});
  int exportPreviewFrame(const QString& path);

  // ---- Colour eyedropper
  int startEyedropper();
  int checkEyedropper();
  void clickCurPos();

  // ---- Update check
  int setUpdateServer(const QString& host, int port);
  int latestRelease(bool manual);

 private:
  int getSourceRecordBytes(int index, int param, void* out, int size);
  int setSourceRecordBytes(int index, int param, const void* in, int size);
  int getEventActionRecordBytes(int event, int action, int param, void* out, int size);
  int setEventActionRecordBytes(int event, int action, int param, const void* in, int size);

  EngineCallGate& gate_;
};

}  // namespace vlgui
