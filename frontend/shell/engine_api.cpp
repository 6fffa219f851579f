#include "frontend/shell/engine_api.h"

#include <QByteArray>

namespace vlgui {
namespace {

// The engine's text, copied before anything else can overwrite it.
QString FromEngine(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace

EngineApi::EngineApi(EngineCallGate& gate) : gate_(gate) {}

// Each wrapper keeps the UTF-8 copy of its texts alive across the call and
// marks the call on the gate.

int EngineApi::initVL(void* ownerWindow) {
  EngineCall call(gate_);
  return InitVL(ownerWindow);
}

void EngineApi::endVL() {
  EngineCall call(gate_);
  EndVL();
}

int EngineApi::mediaLibraryStatus() {
  EngineCall call(gate_);
  return MediaLibraryStatus();
}

QString EngineApi::appVersion() {
  EngineCall call(gate_);
  return FromEngine(GetAppVersion());
}

int EngineApi::newProject() {
  EngineCall call(gate_);
  return NewProject();
}

int EngineApi::loadProject(const QString& path, bool importPositions) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return LoadProject(utf8.constData(), importPositions ? 1 : 0);
}

int EngineApi::saveProject(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return SaveProject(utf8.constData());
}

int EngineApi::setUndoPoint() {
  EngineCall call(gate_);
  return SetUndoPoint();
}

int EngineApi::undo() {
  EngineCall call(gate_);
  return Undo();
}

uint32_t EngineApi::modelRevision() {
  EngineCall call(gate_);
  return GetModelRevision();
}

int EngineApi::sourceCount() {
  EngineCall call(gate_);
  return GetSourceCount();
}

QString EngineApi::sourceName(int index) {
  EngineCall call(gate_);
  return FromEngine(GetSourceName(index));
}

int EngineApi::sourceIndex(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return GetSourceIndex(utf8.constData());
}

QString EngineApi::sourceFileName(int index) {
  EngineCall call(gate_);
  return FromEngine(GetSourceFileName(index));
}

int EngineApi::addSource(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return AddSource(utf8.constData());
}

int EngineApi::copySource(const QString& existingName, const QString& newName) {
  const QByteArray existing = existingName.toUtf8();
  const QByteArray copy = newName.toUtf8();
  EngineCall call(gate_);
  return CopySource(existing.constData(), copy.constData());
}

int EngineApi::renameSource(const QString& oldName, const QString& newName) {
  const QByteArray oldUtf8 = oldName.toUtf8();
  const QByteArray newUtf8 = newName.toUtf8();
  EngineCall call(gate_);
  return RenameSource(oldUtf8.constData(), newUtf8.constData());
}

int EngineApi::removeSource(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return RemoveSource(utf8.constData());
}

int EngineApi::setSourceFileName(int index, const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return SetSourceFileName(index, utf8.constData());
}

int EngineApi::sourceParam(int index, int param) {
  EngineCall call(gate_);
  return GetSourceParam(index, param);
}

int EngineApi::setSourceParam(int index, int param, int value) {
  EngineCall call(gate_);
  return SetSourceParam(index, param, value);
}

QString EngineApi::sourceTimeParam(int index, int which) {
  EngineCall call(gate_);
  return FromEngine(GetSourceTimeParam(index, which));
}

int EngineApi::setSourceTimeParam(int index, int which, const QString& timeText) {
  const QByteArray utf8 = timeText.toUtf8();
  EngineCall call(gate_);
  return SetSourceTimeParam(index, which, utf8.constData());
}

int EngineApi::getSourceRecordBytes(int index, int param, void* out, int size) {
  EngineCall call(gate_);
  return GetSourceRecord(index, param, out, size);
}

int EngineApi::setSourceRecordBytes(int index, int param, const void* in, int size) {
  EngineCall call(gate_);
  return SetSourceRecord(index, param, in, size);
}

int EngineApi::positionCount() {
  EngineCall call(gate_);
  return GetPositionCount();
}

QString EngineApi::positionName(int index) {
  EngineCall call(gate_);
  return FromEngine(GetPositionName(index));
}

int EngineApi::positionIndex(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return GetPositionIndex(utf8.constData());
}

int EngineApi::isPositionProtected(int index) {
  EngineCall call(gate_);
  return IsPositionProtected(index);
}

int EngineApi::positionRenderOrder(int index) {
  EngineCall call(gate_);
  return GetPositionRenderOrder(index);
}

int EngineApi::setPositionRenderOrder(int index, int value) {
  EngineCall call(gate_);
  return SetPositionRenderOrder(index, value);
}

int EngineApi::addPosition(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return AddPosition(utf8.constData());
}

int EngineApi::copyPosition(const QString& existingName, const QString& newName) {
  const QByteArray existing = existingName.toUtf8();
  const QByteArray copy = newName.toUtf8();
  EngineCall call(gate_);
  return CopyPosition(existing.constData(), copy.constData());
}

int EngineApi::renamePosition(const QString& oldName, const QString& newName) {
  const QByteArray oldUtf8 = oldName.toUtf8();
  const QByteArray newUtf8 = newName.toUtf8();
  EngineCall call(gate_);
  return RenamePosition(oldUtf8.constData(), newUtf8.constData());
}

int EngineApi::removePosition(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return RemovePosition(utf8.constData());
}

int EngineApi::eventCount() {
  EngineCall call(gate_);
  return GetEventCount();
}

QString EngineApi::eventName(int event) {
  EngineCall call(gate_);
  return FromEngine(GetEventName(event));
}

int EngineApi::eventIndex(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return GetEventIndex(utf8.constData());
}

int EngineApi::addEvent(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return AddEvent(utf8.constData());
}

int EngineApi::renameEvent(const QString& oldName, const QString& newName) {
  const QByteArray oldUtf8 = oldName.toUtf8();
  const QByteArray newUtf8 = newName.toUtf8();
  EngineCall call(gate_);
  return RenameEvent(oldUtf8.constData(), newUtf8.constData());
}

int EngineApi::removeEvent(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  EngineCall call(gate_);
  return RemoveEvent(utf8.constData());
}

int EngineApi::eventActionCount(int event) {
  EngineCall call(gate_);
  return GetEventActionCount(event);
}

int EngineApi::eventActionType(int event, int action) {
  EngineCall call(gate_);
  return GetEventActionType(event, action);
}

int EngineApi::eventActionSourceID(int event, int action) {
  EngineCall call(gate_);
  return GetEventActionSourceID(event, action);
}

int EngineApi::getEventActionRecordBytes(int event, int action, int param, void* out, int size) {
  EngineCall call(gate_);
  return GetEventActionSourceRecord(event, action, param, out, size);
}

int EngineApi::setEventActionRecordBytes(int event, int action, int param, const void* in,
                                         int size) {
  EngineCall call(gate_);
  return SetEventActionSourceRecord(event, action, param, in, size);
}

int EngineApi::validateTimeString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  EngineCall call(gate_);
  return ValidateTimeString(utf8.constData());
}

QString EngineApi::cleanTimeString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  EngineCall call(gate_);
  return FromEngine(GetCleanTimeString(utf8.constData()));
}

int EngineApi::timeStringSeconds(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  EngineCall call(gate_);
  return GetTimeStringSeconds(utf8.constData());
}

QString EngineApi::timeStringFromValue(float seconds) {
  EngineCall call(gate_);
  return FromEngine(GetTimeStringFromValue(seconds));
}

int EngineApi::prefsGet(int number) {
  EngineCall call(gate_);
  return PrefsGet(number);
}

int EngineApi::prefsSet(int number, int value) {
  EngineCall call(gate_);
  return PrefsSet(number, value);
}

QString EngineApi::fileDialog(const QString& initialName, int type) {
  const QByteArray utf8 = initialName.toUtf8();
  EngineCall call(gate_);
  return FromEngine(FileDialog(utf8.constData(), type));
}

int EngineApi::mediaFileType(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return GetMediaFileType(utf8.constData());
}

int EngineApi::mediaFileLength(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return GetMediaFileLength(utf8.constData());
}

int EngineApi::guessMediaFileType(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return GuessMediaFileType(utf8.constData());
}

QString EngineApi::loggerLayoutName(int layout) {
  EngineCall call(gate_);
  return FromEngine(LoggerGetLayoutName(layout));
}

int EngineApi::setPreviewArea(const VlFrameSink* sink, int width, int height) {
  EngineCall call(gate_);
  return SetPreviewArea(sink, width, height);
}

int EngineApi::redrawPreview() {
  EngineCall call(gate_);
  return RedrawPreview();
}

int EngineApi::playPreview(const QString& startTime, const QString& endTime, int width,
                           int height, int quality, float fps, int audioFormat, int sampleRate,
                           bool conserveCpu) {
  const QByteArray start = startTime.toUtf8();
  const QByteArray end = endTime.toUtf8();
  EngineCall call(gate_);
  return PlayPreview(start.constData(), end.constData(), width, height, quality, fps,
                     audioFormat, sampleRate, conserveCpu ? 1 : 0);
}

int EngineApi::stopPlayback() {
  EngineCall call(gate_);
  return StopPlayback();
}

bool EngineApi::isPreviewPlaying() {
  EngineCall call(gate_);
  return IsPreviewPlaying() != 0;
}

int EngineApi::previewTime() {
  EngineCall call(gate_);
  return GetPreviewTime();
}

int EngineApi::setPreviewVolume(int volume) {
  EngineCall call(gate_);
  return SetPreviewVolume(volume);
}

int EngineApi::runLength() {
  EngineCall call(gate_);
  return GetRunLength();
}

int EngineApi::previewClick(int previewWidth, int previewHeight, int x, int y, float time,
                            int mode) {
  EngineCall call(gate_);
  return PreviewClick(previewWidth, previewHeight, x, y, time, mode);
}

int EngineApi::drawSourceFrame(int source, bool absoluteTime, float time, const VlFrameSink* sink,
                               int width, int height, bool keepRatio, int mirroring,
                               float rotation, OverlayOptions options,
                               const VlLoggerConf* config) {
  EngineCall call(gate_);
  return DrawSourceFrame(source, absoluteTime ? 1 : 0, time, sink, width, height,
                         keepRatio ? 1 : 0, mirroring, rotation, options.data(), config);
}

int EngineApi::redrawSourceFrame() {
  EngineCall call(gate_);
  return RedrawSourceFrame();
}

int EngineApi::drawFilePreview(const QString& path, float time, const VlFrameSink* sink,
                               int width, int height) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return DrawFilePreview(utf8.constData(), time, sink, width, height);
}

int EngineApi::exportSourceFrame(int source, float time, const QString& path,
                                 OverlayOptions options) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return ExportSourceFrame(source, time, utf8.constData(), options.data());
}

int EngineApi::exportPreviewFrame(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  EngineCall call(gate_);
  return ExportPreviewFrame(utf8.constData());
}

int EngineApi::startEyedropper() {
  EngineCall call(gate_);
  return StartEyedropper();
}

int EngineApi::checkEyedropper() {
  EngineCall call(gate_);
  return CheckEyedropper();
}

void EngineApi::clickCurPos() {
  EngineCall call(gate_);
  ClickCurPos();
}

int EngineApi::setUpdateServer(const QString& host, int port) {
  const QByteArray utf8 = host.toUtf8();
  EngineCall call(gate_);
  return SetUpdateServer(utf8.constData(), port);
}

int EngineApi::latestRelease(bool manual) {
  EngineCall call(gate_);
  return GetLatestRelease(manual ? 1 : 0);
}

}  // namespace vlgui
