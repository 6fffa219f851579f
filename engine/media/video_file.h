// The media handle: one plain record per media file read or written, and the
// one family of calls that every reader and writer is reached through.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "backends/contract/vl_backend.h"
#include "engine/core/leader_options.h"
#include "engine/core/logger_records.h"
#include "engine/media/avi_port.h"
#include "engine/media/overlay_sources.h"

namespace vl {

// Which handler serves a handle (GetMediaFileType reports these numbers).
enum MediaHandler : uint8_t {
  kHandlerNone = 0,
  kHandlerBitmap = 1,
  kHandlerAvi = 3,
  kHandlerWmVideo = 4,
  kHandlerWmAudio = 5,
  kHandlerLogger = 6,
  kHandlerQtVideo = 7,
  kHandlerQtAudio = 8,
  kHandlerQtStill = 9,
  kHandlerLeader = 10,
  kHandlerDsVideo = 11,
  kHandlerDsAudio = 12,
  kHandlerDsStill = 13,
};

// A picture side from a header field that may be negative (top-down rows).
inline uint32_t PictureSide(int32_t field) {
  return field < 0 ? uint32_t(0) - uint32_t(field) : uint32_t(field);
}

// Below this duration a backend's video counts as a still picture.
inline constexpr float kStillDuration = 0.01f;

// The record is embedded by value in its owner and cleared by VideoFileOpen;
// it stays trivially copyable. `open` says whether the handle is in use for a
// render; `held` says whether it still owns handler resources, which only
// VideoFileClose gives back (once).
struct VideoFile {
  uint8_t open;
  uint8_t output;
  uint8_t held;
  float rangeStart;
  float rangeEnd;
  float timelineStart;
  uint8_t handler;
  uint32_t width;
  uint32_t height;
  float length;
  const VlBitmapInfoHeader* frameFormat;
  uint8_t* frame;
  VlWaveFormat audioFormat;
  uint8_t* audio;
  uint32_t audioBytes;
  float outFps;
  float outAudioChunkRate;
  uint32_t outVideoKbps;
  uint32_t outAudioKbps;
  uint32_t audioViaDS;
  uint32_t audioViaQT;
  // The bitmap handler's own blocks (header copy and packed pixels).
  VlBitmapInfoHeader* bitmapHeader;
  uint8_t* bitmapPixels;
  LoggerSlot logger;
  LeaderSlot leader;
  AviRecord avi;
  WM9struct wm;
  QTstruct qt;
  DSstruct ds;
};

static_assert(std::is_trivially_copyable_v<VideoFile>);
static_assert(std::is_standard_layout_v<VideoFile>);

// 0 opened; -1 null argument; -2 type detection failed; kMediaNoHandler.
// The handle must start zeroed (VideoFile vf{}); one that still holds a
// file is closed first.
int VideoFileOpen(VideoFile* vf, const char* path, bool quiet);
void VideoFileReuse(VideoFile* vf);
// 0, or negative when an output file could not be finished (the writer has
// shown why); the handle is given back either way.
int VideoFileClose(VideoFile* vf);
void VideoFilePrepareRange(VideoFile* vf, float start, float end);
void VideoFileSeek(VideoFile* vf, float seconds);
void VideoFileSetPlaybackRate(VideoFile* vf);
void VideoFileSetOutputSize(VideoFile* vf, int width, int height, uint8_t mode);
void VideoFilePrepareFrame(VideoFile* vf, float seconds);
// 0 frame ready in vf->frame; kMediaNothingThere when the file has none
// then; other negatives: errors.
int VideoFileGetFrame(VideoFile* vf, float seconds);
// The frame at seconds converted straight into packed bottom-up BGRA rows
// of width x height pixels: 0; anything else when it was not, a frame of
// another size among them (nothing reported: fetch it with
// VideoFileGetFrame instead).
int VideoFileFrameInto(VideoFile* vf, float seconds, uint8_t* bgra, int width, int height);
// The frame a source shows at seconds as rows made when they are read
// (valid until the handle's next fetch), for a picture drawn scaled: 0; anything
// else when its reader cannot hand it over so, and *rows is empty (fetch
// it with VideoFileGetFrame, which reports any error).
int VideoFileFrameRows(VideoFile* vf, float seconds, PictureRows* rows);
// Bytes now at vf->audio (0 when none).
int VideoFileGetAudio(VideoFile* vf, float start, float duration);

// Output kinds of VideoFileCreate.
enum OutputKind : int { kOutputAvi = 0, kOutputWindowsMedia = 1, kOutputQuickTime = 2 };

int VideoFileCreate(int kind, const char* path, VideoFile* vf);
// Whether an output of that kind and shape can be written, asked before a
// render starts so that it is not refused frames later: 0, or negative with
// *why set. The backend kinds answer at their create.
int VideoFileCheckOutput(int kind, int width, int height, float fps, float audioChunkRate,
                         const VlWaveFormat& audio, std::string* why);
int VideoFilePutPrepare(VideoFile* vf);
int VideoFilePutFrame(VideoFile* vf, int frameNumber);
// Writes the picture that input `in` shows at seconds as output frame
// frameNumber, as the input file holds it, when the output's writer can
// take it unconverted: 0; kMediaNothingThere when it cannot (nothing was
// written: draw the frame and put it instead); other negatives: as
// VideoFilePutFrame.
int VideoFilePassFrame(VideoFile* out, VideoFile* in, float seconds, int frameNumber);
int VideoFilePutAudioChunk(VideoFile* vf, int chunkNumber);

// The output frame rate the render loop runs at; VideoFileSetPlaybackRate
// hands it to the backends.
void SetMediaPlaybackRate(float fps);
float MediaPlaybackRate();

// What a source sets for media that draw their own picture: the
// datalogger's options and input configuration, the leaderboard's options
// (null: the defaults), and the project's lap timer hold and leaderboard
// arrow time in tenths of a second and leaderboard font (0 Standard,
// 1 Comic).
struct SourceOverlaySettings {
  const LoggerOpt* loggerOpt = nullptr;
  const LoggerConf* loggerConf = nullptr;
  const LeaderOptions* leader = nullptr;
  uint8_t lapTimerHold = 30;
  uint8_t leaderFont = 0;
  uint8_t leaderArrowTenths = 20;
};

// Hands the settings to the handle's kind; kinds without such settings
// ignore them.
void VideoFileApplySettings(VideoFile* vf, const SourceOverlaySettings& settings);

// Takes a changed datalogger length into the handle.
void RefreshLoggerLength(VideoFile* vf);

}  // namespace vl
