// The QuickTime module's exports: movies, stills and sound files read
// through mediaio, and MOV/MP4 files written with H.264 and AAC.
#include <cstring>
#include <memory>
#include <new>

#include "backends/common/arguments.h"
#include "backends/common/module_start.h"
#include "backends/contract/vl_backend.h"
#include "backends/qt/qt_input.h"
#include "backends/qt/qt_module_state.h"
#include "backends/qt/qt_output.h"

namespace vl::backend::qt {

Module& TheModule() {
  static Module module;
  return module;
}

RecordState::~RecordState() = default;

namespace {

RecordState* StateOf(const QTstruct* rec) {
  return rec ? static_cast<RecordState*>(rec->internal) : nullptr;
}
Input* InputOf(const QTstruct* rec) {
  RecordState* s = StateOf(rec);
  return s ? s->input.get() : nullptr;
}
Output* OutputOf(const QTstruct* rec) {
  RecordState* s = StateOf(rec);
  return s ? s->output.get() : nullptr;
}

// A fresh private state numbered by the module's open counter; null, with
// the reason noted, when there is no memory for it.
RecordState* NewState() {
  RecordState* s = new (std::nothrow) RecordState();
  if (!s) {
    TheModule().diagnostics.note("Unable to allocate %d bytes of memory for internal data",
                                 int(sizeof(RecordState)));
    return nullptr;
  }
  s->id = ++TheModule().opens;
  return s;
}

}  // namespace
}  // namespace vl::backend::qt

using vl::backend::PathGiven;
using namespace vl::backend::qt;

extern "C" {

int QtInit(void) {
  TheModule().opens = 0;
  TheModule().ending = false;
  TheModule().diagnostics.note("QtInit");
  if (!vl::backend::FfmpegLibrariesMatch(TheModule().diagnostics)) return -3;
  return 0;
}

void QtEnd(void) {
  TheModule().ending = true;
  TheModule().diagnostics.note("QtEnd");
}

int QtGetDiagnostics(char* out, int size) { return TheModule().diagnostics.copy(out, size); }

int QtClose(QTstruct* rec) {
  if (!rec) return 0;
  RecordState* s = StateOf(rec);
  int code = 0;
  if (s) {
    TheModule().diagnostics.note("QtClose()");
    if (s->output) code = s->output->finish();
    delete s;
  }
  rec->internal = nullptr;
  if (rec->outputMode == 0) {
    // An input record's frame and audio pointed into the state just freed.
    rec->frame = nullptr;
    rec->audio = nullptr;
    rec->audioBytes = 0;
  }
  return code;
}

int QtOpenW(const char* path, QTstruct* rec) {
  if (!rec || !PathGiven(path)) return -1;
  TheModule().diagnostics.note("QtOpenW()");
  // A record still open is closed first: clearing it would lose its state.
  if (rec->internal) QtClose(rec);
  std::memset(rec, 0, sizeof *rec);
  RecordState* s = NewState();
  if (!s) return -2;
  rec->internal = s;
  const int code = Input::Open(path, rec, &s->input);
  if (code != 0) {
    QtClose(rec);
    return code;
  }
  if (!rec->hasVideo && rec->audioFormat.channels == 0) {
    TheModule().diagnostics.note("No suitable video or audio tracks found!");
    QtClose(rec);
    return -9;
  }
  s->input->seek(rec, 0);
  return 0;
}

int QtOpen(const char* path, QTstruct* rec) { return QtOpenW(path, rec); }

int QtSetOutputSize(QTstruct* rec, int width, int height, int mode) {
  Input* in = InputOf(rec);
  return in ? in->outputSize(rec, width, height, mode) : -1;
}

void QtSeek(QTstruct* rec, float seconds) {
  if (Input* in = InputOf(rec)) in->seek(rec, seconds);
}

void QtSetPlaybackRate(QTstruct* rec, float fps) {
  if (Input* in = InputOf(rec)) in->setPlaybackRate(fps);
}

void QtPrepareFrame(QTstruct* rec, float seconds) {
  if (Input* in = InputOf(rec)) in->prepareFrame(seconds);
}

int QtGetFrame(QTstruct* rec, float seconds) {
  Input* in = InputOf(rec);
  return in ? in->getFrame(rec, seconds) : -1;
}

int QtGetAudio(QTstruct* rec, float start, float duration) {
  Input* in = InputOf(rec);
  if (!in) return -1;
  return in->getAudio(rec, start, duration);
}

int QtCreate(const char* path, QTstruct* rec) {
  if (!rec || !PathGiven(path)) return -1;
  rec->outputMode = 1;
  TheModule().diagnostics.note("QtCreate(%s)", path);
  RecordState* s = NewState();
  if (!s) return -2;
  rec->internal = s;
  const int code = Output::Create(path, rec, &s->output);
  if (code != 0) {
    delete s;
    rec->internal = nullptr;
  }
  return code;
}

int QtPutFrame(QTstruct* rec, float seconds) {
  Output* out = OutputOf(rec);
  return out ? out->putFrame(rec, seconds) : -99;
}

int QtPutAudio(QTstruct* rec, float seconds) {
  Output* out = OutputOf(rec);
  return out ? out->putAudio(rec, seconds) : -99;
}

}  // extern "C"
