// One source's picture outside a render, for the dialogs and the frame
// export: which file time a timeline time shows, the frame fetched with a
// few steps back where a decoder has none, the settings a gauge source
// draws with, and the picture composed from the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/source_records.h"
#include "engine/media/video_file.h"

namespace vl {

// The file time a source picture shows, rounded to hundredths: `time` itself
// when absolute, else timeline time taken through the source's offset and
// held within its start and end (0.01 s before it). Never past 0.01 s
// before the file's length, never below 0.
float SourcePictureTime(const SourceInfo& info, bool absolute, float time, float fileLength);
// The file time a frame export writes: timeline time through the source's
// offset, 0.03 s before the end time past it, the start time before it.
float ExportSourceTime(const SourceInfo& info, float time);
// A file preview's time: within 0 and 0.01 s before the file's length.
float FilePreviewTime(float time, float fileLength);

// The settings a gauge source (a datalogger or a leaderboard) draws with:
// the records the front end is editing, copied, or the source's own saved
// ones where it passes none. `options` is read as the record the handle's
// kind draws from; other kinds take nothing from it.
class EditedOverlay {
 public:
  EditedOverlay(int kind, const void* options, const LoggerConf* config,
                const SourceParams* saved);
  const SourceOverlaySettings& settings() const { return settings_; }

 private:
  LoggerOpt loggerOpt_{};
  LoggerConf loggerConf_{};
  LeaderOptions leader_{};
  SourceOverlaySettings settings_;
};
// The project-wide overlay settings (lap timer hold, leaderboard font and
// arrow time) with no source's records: the kinds' defaults.
SourceOverlaySettings DefaultOverlaySettings();

// Seeks and fetches the frame at seconds; where there is none, steps back
// 0.03 s up to three times (never below 0). 0 with vf->frame;
// kMediaNothingThere without a frame; another negative: the reader's error.
int FetchFrameSteppingBack(VideoFile* vf, float seconds);

// How a picture is drawn from a handle.
struct PictureRequest {
  int width = 0, height = 0;
  uint8_t keepRatio = 1;
  uint8_t mirroring = 0;  // bit 0 horizontal, bit 1 vertical
  float rotation = 0;     // degrees
  int quality = 1;        // the compositor's rescale quality
  const char* caller = "";  // the export named in trace lines, "DrawSourceFrame()"
};

enum class PictureOutcome { kDrawn, kFetchFailed, kNoBitmap };

// The picture of vf at seconds: the frame fitted into width x height over a
// background (light blue-grey for gauge kinds, else black); the background
// alone when the kind shows no picture or has no frame then.
PictureOutcome DrawSourcePicture(VideoFile* vf, float seconds, const PictureRequest& request,
                                 std::vector<uint8_t>* bitmap);

}  // namespace vl
