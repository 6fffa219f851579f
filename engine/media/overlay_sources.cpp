// The handler rows of the datalogger and leaderboard sources, which the
// engine registers at start. A datalogger opens through its import and
// follows the project's range; a leaderboard opens with its standings. The
// frames of both are drawn by the overlay drawing above this layer.
#include "engine/core/runlog.h"
#include "engine/media/handler_table.h"
#include "engine/media/media_context.h"
#include "engine/media/overlay_handlers.h"
#include "engine/media/overlay_sources.h"
#include "engine/media/video_file.h"

namespace vl {

void SetLoggerFrameDrawer(int (*draw)(LoggerSlot* slot, float seconds)) {
  MediaCtx().overlays.loggerFrame = draw;
}

void SetLeaderFrameDrawer(int (*draw)(LeaderSlot* slot, float seconds)) {
  MediaCtx().overlays.leaderFrame = draw;
}

namespace {

// A datalogger overlay is a picture as long as its data, drawn afresh at
// each time; the datalogger may lengthen it while it is open.
int OpenLogger(VideoFile* vf, const char* path, bool quiet) {
  LogMessage(VL_LOG_TRACE, "Using DataLogger handler");
  vf->handler = kHandlerLogger;
  if (LoggerOpen(path, &vf->logger, quiet) != 0) return kMediaNoHandler;
  vf->width = vf->logger.width;
  vf->height = vf->logger.height;
  vf->frameFormat = vf->logger.frameFormat;
  vf->frame = vf->logger.frame;
  vf->length = vf->logger.length;
  vf->rangeStart = 0;
  vf->rangeEnd = vf->length;
  vf->open = vf->held = 1;
  return 0;
}

int DrawLogger(VideoFile* vf, float t) {
  const LoggerFrameDrawer draw = MediaCtx().overlays.loggerFrame.load();
  return draw ? draw(&vf->logger, t) : kMediaNothingThere;
}

void SeekLogger(VideoFile* vf, float) { RefreshLoggerLength(vf); }

void LoggerRange(VideoFile* vf, float start, float end) {
  RefreshLoggerLength(vf);
  LoggerSetRange(&vf->logger, start, end);
}

void ApplyLoggerSettings(VideoFile* vf, const SourceOverlaySettings& settings) {
  LoggerApplySettings(&vf->logger, settings.loggerConf, settings.loggerOpt, settings.lapTimerHold);
  RefreshLoggerLength(vf);
}

int CloseLogger(VideoFile* vf) {
  LoggerClose(&vf->logger);
  vf->frame = nullptr;
  return 0;
}

// The leaderboard is one picture with no length of its own; its path is
// "*LB*" or a leaderboard file to start from.
int OpenLeader(VideoFile* vf, const char* path, bool quiet) {
  LogMessage(VL_LOG_TRACE, "Using LeaderBoard handler");
  vf->handler = kHandlerLeader;
  if (LeaderOpen(path, &vf->leader, quiet) != 0) return kMediaNoHandler;
  vf->width = vf->leader.width;
  vf->height = vf->leader.height;
  vf->frameFormat = vf->leader.frameFormat;
  vf->frame = vf->leader.frame;
  vf->length = vf->rangeStart = vf->rangeEnd = 0;
  vf->open = vf->held = 1;
  return 0;
}

int DrawLeader(VideoFile* vf, float t) {
  const LeaderFrameDrawer draw = MediaCtx().overlays.leaderFrame.load();
  return draw ? draw(&vf->leader, t) : kMediaNothingThere;
}

void ApplyLeaderSettings(VideoFile* vf, const SourceOverlaySettings& settings) {
  LeaderApplyOptions(&vf->leader, settings.leader, settings.leaderFont, settings.leaderArrowTenths);
}

int CloseLeader(VideoFile* vf) {
  LeaderClose(&vf->leader);
  vf->frame = nullptr;
  return 0;
}

constinit const MediaHandlerOps kLoggerHandler = {
    .name = "datalogger",
    .open = OpenLogger,
    .frame = DrawLogger,
    .seek = SeekLogger,
    .prepareRange = LoggerRange,
    .reuse = RefreshLoggerLength,
    .applySettings = ApplyLoggerSettings,
    .close = CloseLogger,
    .overlayRecord = OverlayRecord::kLoggerOptions,
};

constinit const MediaHandlerOps kLeaderHandler = {
    .name = "leaderboard",
    .open = OpenLeader,
    .frame = DrawLeader,
    .applySettings = ApplyLeaderSettings,
    .close = CloseLeader,
    // Its picture is drawn top-down, and its changes are shown for three
    // seconds even without a length.
    .topDownRows = true,
    .stillSeconds = 3.0f,
    .overlayRecord = OverlayRecord::kLeaderOptions,
};

}  // namespace

void RegisterOverlayHandlers() {
  RegisterMediaHandler(kHandlerLogger, &kLoggerHandler);
  RegisterMediaHandler(kHandlerLeader, &kLeaderHandler);
}

}  // namespace vl
