// The media handler table: for each handler kind (the numbers of
// MediaHandler) one row of operations that serves a handle of that kind. The
// entry points of video_file.h look the handle's kind up here instead of
// branching on it. An operation a kind lacks is null, and the entry point
// then answers as for a handle with nothing to do (each member says what).
// Rows are written with designated initializers; what they leave out is null.
//
// The AVI, bitmap and backend rows are built in. Rows for sources that the
// media layer only carries (dataloggers, leaderboards) are registered from
// above it at engine start; until then their kinds have no row.
#pragma once

#include <cstdint>

namespace vl {

struct PictureRows;
struct SourceOverlaySettings;
struct VideoFile;

// The settings record a kind draws its picture from, which the front end
// edits and hands over by pointer for a preview.
enum class OverlayRecord : uint8_t {
  kNone,            // the picture comes from the file
  kLoggerOptions,   // a datalogger's display options (with its input configuration)
  kLeaderOptions,   // a leaderboard's options
};

struct MediaHandlerOps {
  const char* name = "";  // what the kind is, for people reading diagnostics
  // Opens path through this kind's family: 0, or negative and the handle
  // holds nothing of the family. The handle may end as a sibling kind the
  // family chooses (audio only, a still, or for an AVI file whichever
  // handlers read it best). Absent: kMediaNoHandler.
  int (*open)(VideoFile* vf, const char* path, bool quiet) = nullptr;
  // 0 frame ready in vf->frame; kMediaNothingThere when the file has none
  // then; other negatives: errors.
  // Absent: vf->frame cleared, kMediaNothingThere.
  int (*frame)(VideoFile* vf, float seconds) = nullptr;
  // Converts the frame shown at seconds straight into packed bottom-up BGRA
  // rows (alpha 255) of width x height pixels, for a picture drawn whole and
  // unchanged: 0; anything else when it did not, a frame of another size
  // among them (the caller then fetches it with frame, which reports any
  // error). Absent: kMediaNothingThere.
  int (*frameInto)(VideoFile* vf, float seconds, uint8_t* bgra, int width, int height) = nullptr;
  // Hands the frame shown at seconds over as rows made when read, valid
  // until the handle's next fetch: 0; anything else when it did not (the
  // caller then fetches it with frame, which reports any error). Absent:
  // kMediaNothingThere.
  int (*frameRows)(VideoFile* vf, float seconds, PictureRows* rows) = nullptr;
  // Bytes now at vf->audio. Absent: 0.
  int (*audio)(VideoFile* vf, float start, float duration) = nullptr;
  // Absent for each of these: nothing to do.
  void (*seek)(VideoFile* vf, float seconds) = nullptr;
  void (*playbackRate)(VideoFile* vf, float fps) = nullptr;
  void (*prepareFrame)(VideoFile* vf, float seconds) = nullptr;
  void (*prepareRange)(VideoFile* vf, float start, float end) = nullptr;
  void (*outputSize)(VideoFile* vf, int width, int height, uint8_t mode) = nullptr;
  void (*reuse)(VideoFile* vf) = nullptr;  // before a held handle is taken up again
  // Takes the source's overlay settings (kinds that draw their own
  // picture from them); the next frame is drawn with them.
  void (*applySettings)(VideoFile* vf, const SourceOverlaySettings& settings) = nullptr;
  // Gives back what the kind holds: 0, or negative when an output file could
  // not be finished. Absent: 0.
  int (*close)(VideoFile* vf) = nullptr;
  // Output: creating a writer for path from the handle's fields (0, or a
  // negative code; absent: -100), preparing to write (absent: 0), writing
  // frame n and audio chunk n (absent: -1).
  int (*create)(VideoFile* vf, const char* path) = nullptr;
  int (*putPrepare)(VideoFile* vf) = nullptr;
  int (*putFrame)(VideoFile* vf, int n) = nullptr;
  int (*putAudio)(VideoFile* vf, int chunk) = nullptr;
  // Output: writes the picture that input `in` shows at seconds as frame n,
  // exactly as the input file holds it, when this writer can encode that
  // picture unconverted (same size, pixel format and colours): 0;
  // kMediaNothingThere when it cannot, and nothing was written (the caller
  // draws the frame instead); other negatives: as putFrame. Absent:
  // kMediaNothingThere.
  int (*passFrame)(VideoFile* out, VideoFile* in, float seconds, int n) = nullptr;

  // How a render treats the kind's pictures: rows that arrive top-down are
  // mirrored into the bottom-up frame, and a source without a length (a
  // still) keeps the render going for its first stillSeconds.
  bool topDownRows = false;
  float stillSeconds = 1.0f;
  // Kinds whose picture is gauges drawn from a settings record, meant to
  // lie over other sources: a picture of one alone is shown on a light
  // background and smoothed.
  OverlayRecord overlayRecord = OverlayRecord::kNone;
};

// The kind's row values for a render, with the defaults for a kind without
// a row.
bool HandlerRowsTopDown(int kind);
double HandlerStillSeconds(int kind);
OverlayRecord HandlerOverlayRecord(int kind);
// Whether the kind ever shows a picture (audio-only kinds and a handle
// with no kind do not).
bool HandlerHasPictures(int kind);

// Kinds 1 to kMediaHandlerKinds - 1 may have a row; kHandlerNone never does.
inline constexpr int kMediaHandlerKinds = 16;

// The row serving `kind`, or null when it has none.
const MediaHandlerOps* HandlerOps(int kind);

// Puts `ops` in as the row of `kind` (null removes it). The row must outlive
// its use. False, and nothing changed, for a kind outside the table.
bool RegisterMediaHandler(int kind, const MediaHandlerOps* ops);

// One operation of the row serving `kind`, or null when the kind has no row
// or the row lacks that operation.
template <auto Member>
auto HandlerOperation(int kind) {
  const MediaHandlerOps* ops = HandlerOps(kind);
  return ops ? ops->*Member : nullptr;
}

}  // namespace vl
