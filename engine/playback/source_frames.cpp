#include "engine/playback/source_frames.h"

#include <algorithm>
#include <cstring>

#include "engine/core/model_tables.h"
#include "engine/core/runlog.h"
#include "engine/media/handler_table.h"
#include "engine/media/media_codes.h"
#include "engine/platform/numbers.h"
#include "engine/playback/source_jobs.h"
#include "engine/playback/source_picture.h"
#include "engine/render/compose/compositor.h"
#include "engine/render/compose/copy_job.h"

namespace vl {
namespace {

constexpr float kStepBack = 0.03f;
constexpr int kStepsBack = 3;
constexpr float kBeforeEnd = 0.01f;
constexpr float kExportBeforeEnd = 0.03f;

// Gauges are meant to lie over video: alone, they show on a light
// blue-grey (red B0, green C0, blue E0), everything else on black.
constexpr uint8_t kGaugeBackground[4] = {0xE0, 0xC0, 0xB0, 0xFF};
constexpr uint8_t kBlackBackground[4] = {0x00, 0x00, 0x00, 0xFF};

float Hundredths(float seconds) { return float(RoundHalfEven(double(seconds) * 100.0)) / 100.0f; }

bool NoFrame(int result, const VideoFile& vf) {
  return result == kMediaNothingThere || (result == 0 && (!vf.frame || !vf.frameFormat));
}

void ApplyProjectOverlaySettings(SourceOverlaySettings* s) {
  const ProjectSettings& project = Model().settings;
  s->lapTimerHold = project.lapTimerHold;
  s->leaderFont = project.leaderFont;
  s->leaderArrowTenths = project.leaderArrowFlash;
}

}  // namespace

float SourcePictureTime(const SourceInfo& info, bool absolute, float time, float fileLength) {
  float t = absolute ? Hundredths(time) : Hundredths(time - info.offsetTime + info.startTime);
  if (!absolute) t = std::max(std::min(t, info.endTime - kBeforeEnd), info.startTime);
  return std::max(std::min(t, fileLength - kBeforeEnd), 0.0f);
}

float ExportSourceTime(const SourceInfo& info, float time) {
  float t = Hundredths(time - info.offsetTime + info.startTime);
  if (t > info.endTime) t = info.endTime - kExportBeforeEnd;
  if (t < info.startTime) t = info.startTime;
  return std::max(t, 0.0f);
}

float FilePreviewTime(float time, float fileLength) {
  return std::max(std::min(time, fileLength - kBeforeEnd), 0.0f);
}

EditedOverlay::EditedOverlay(int kind, const void* options, const LoggerConf* config,
                             const SourceParams* saved) {
  ApplyProjectOverlaySettings(&settings_);
  switch (HandlerOverlayRecord(kind)) {
    case OverlayRecord::kNone:
      return;
    case OverlayRecord::kLoggerOptions:
      if (options) std::memcpy(&loggerOpt_, options, sizeof loggerOpt_);
      else if (saved) loggerOpt_ = saved->loggerOpt;
      if (config) loggerConf_ = *config;
      else if (saved) loggerConf_ = saved->loggerConf;
      settings_.loggerOpt = (options || saved) ? &loggerOpt_ : nullptr;
      settings_.loggerConf = (config || saved) ? &loggerConf_ : nullptr;
      return;
    case OverlayRecord::kLeaderOptions:
      if (options) std::memcpy(&leader_, options, sizeof leader_);
      else if (saved) leader_ = saved->leader;
      settings_.leader = (options || saved) ? &leader_ : nullptr;
      return;
  }
}

SourceOverlaySettings DefaultOverlaySettings() {
  SourceOverlaySettings s;
  ApplyProjectOverlaySettings(&s);
  return s;
}

int FetchFrameSteppingBack(VideoFile* vf, float seconds) {
  VideoFileSeek(vf, seconds);
  int result = VideoFileGetFrame(vf, seconds);
  for (int step = 0; step < kStepsBack && NoFrame(result, *vf); ++step) {
    seconds -= kStepBack;
    if (seconds < 0) break;
    VideoFileReuse(vf);
    VideoFileSeek(vf, seconds);
    result = VideoFileGetFrame(vf, seconds);
  }
  if (NoFrame(result, *vf)) return kMediaNothingThere;
  return result;
}

PictureOutcome DrawSourcePicture(VideoFile* vf, float seconds, const PictureRequest& request,
                                 std::vector<uint8_t>* bitmap) {
  CopyVideoJob job = WholePictureJob(nullptr, int32_t(vf->width), int32_t(vf->height), 4, nullptr,
                                     request.width, request.height, 4);
  job.KeepRatio = request.keepRatio;
  job.Mirroring = request.mirroring & 3;
  if (HandlerRowsTopDown(vf->handler)) job.Mirroring ^= 2;  // their rows arrive top-down
  job.RotateAngle = request.rotation;

  bool haveFrame = false;
  if (HandlerHasPictures(vf->handler)) {
    // Asks the reader for the picture at the size it is shown at.
    if (vf->width > 0 && vf->height > 0) FitSourceToPosition(&job, vf);
    const int fetched = FetchFrameSteppingBack(vf, seconds);
    if (fetched != 0 && fetched != kMediaNothingThere) {
      LogMessage(VL_LOG_TRACE, "VideoFileGetFrame(%.02f) failed in %s. Result: %d",
                 double(seconds), request.caller, fetched);
      return PictureOutcome::kFetchFailed;
    }
    haveFrame = fetched == 0 && vf->width > 0 && vf->height > 0;
  }

  const bool gauges = HandlerOverlayRecord(vf->handler) != OverlayRecord::kNone;
  if (!MakePictureBitmap(request.width, request.height,
                         gauges ? kGaugeBackground : kBlackBackground, bitmap))
    return PictureOutcome::kNoBitmap;
  if (!haveFrame) return PictureOutcome::kDrawn;

  // The whole frame as the reader delivered it.
  job.SrcBits = vf->frame;
  job.SrcBytesPerPixel = vf->frameFormat->bitCount / 8u;
  job.SrcWidth = int32_t(vf->width);
  job.SrcHeight = int32_t(vf->height);
  job.CropX1 = job.CropY1 = 0;
  job.CropX2 = vf->width - 1;
  job.CropY2 = vf->height - 1;
  job.DstBits = bitmap->data();
  job.State = kJobRecomputeAlways;
  if (CopyVideoFrame(&job, 0, request.quality, -1) != 0)
    LogMessage(VL_LOG_TRACE, "CopyVideoFrame() failed in %s", request.caller);
  return PictureOutcome::kDrawn;
}

}  // namespace vl
