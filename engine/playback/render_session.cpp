#include "engine/playback/render_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/runlog.h"
#include "engine/media/backend_loader.h"
#include "engine/media/frame_index.h"
#include "engine/media/handler_table.h"
#include "engine/playback/preview_area.h"
#include "engine/playback/render_core.h"
#include "engine/playback/render_status.h"
#include "engine/playback/source_jobs.h"
#include "engine/playback/source_render_state.h"
#include "engine/render/audio/audio_chunks.h"
#include "engine/render/audio/audio_copy.h"
#include "engine/render/audio/audio_output.h"
#include "engine/render/compose/compositor.h"
#include "engine/render/compose/copy_workers.h"
#include "engine/render/compose/frame_ops.h"
#include "engine/render/compose/rotate.h"
#include "engine/script/script_parser.h"

namespace vl {
namespace {

constexpr int kPreviewWaitMs = 5000;
// Times read from text are not exact: a millisecond either way is the same
// time.
constexpr double kTimeSlack = 0.001;
constexpr float kTimeSlackF = 0.001f;
constexpr float kHundredth = 0.01f;
// A range that starts at or past its clip's end shows the clip's last
// frame: it starts this much before the end.
constexpr float kLastFrameBackoffSeconds = 0.03f;
// With no source left to show, the render still runs its first second.
constexpr double kShortestRenderSeconds = 1.0;

}  // namespace

int RenderOutputFile::create(const RenderRequest& request, const RenderSettings& rs) {
  RenderCore& core = CurrentRenderCore();
  out_.width = uint32_t(rs.width);
  out_.height = uint32_t(rs.height);
  out_.frame = core.frame.data();
  out_.frameFormat = &core.frameHeader;
  out_.audioFormat = core.audioFormat;
  out_.audio = core.audio.data();
  out_.audioBytes = uint32_t(core.audio.size());
  out_.outFps = rs.fps;
  // A render without sound writes a file without an audio stream.
  out_.outAudioChunkRate = rs.audioFormat != 0 ? float(1.0 / core.chunkSeconds) : 0.0f;
  out_.outVideoKbps = request.videoKbps;
  out_.outAudioKbps = request.audioKbps;
  const int code = VideoFileCreate(request.outputFormat, request.outputPath, &out_);
  if (code == 0) held_.assign(core.audio.size(), 0);
  return code;
}

void RenderOutputFile::prepareWrite() { VideoFilePutPrepare(&out_); }

int RenderOutputFile::writeHeldAudio(double chunkSeconds, double fileEnd) {
  if (heldNumber_ < 0) return 0;
  size_t size = heldSize_;
  if (fileEnd >= 0)
    size = std::min(size, AudioChunkBytes(heldNumber_, chunkSeconds, out_.audioFormat, fileEnd));
  heldNumber_ = -1;
  if (size == 0) return 0;
  VideoFilePutPrepare(&out_);
  out_.audio = held_.data();
  out_.audioBytes = uint32_t(size);
  const int code = VideoFilePutAudioChunk(&out_, written_);
  if (code != 0) {
    LogMessage(VL_LOG_FILE, "VideoFilePutAudioChunk() failed with code %d on chunk %d (%zu bytes)",
               code, written_, size);
    return code;
  }
  ++written_;
  return 0;
}

int RenderOutputFile::holdAudio(const uint8_t* bytes, size_t size, int64_t number,
                                double chunkSeconds) {
  const int code = writeHeldAudio(chunkSeconds, -1);
  if (code != 0) return code;
  std::memcpy(held_.data(), bytes, size);
  heldSize_ = size;
  heldNumber_ = number;
  return 0;
}

int RenderOutputFile::writeFrame(int frameNumber) {
  out_.frame = CurrentRenderCore().frame.data();
  const int code = VideoFilePutFrame(&out_, frameNumber);
  if (code != 0)
    LogMessage(VL_LOG_FILE, "VideoFilePutFrame() failed with code %d on frame %d", code,
               frameNumber);
  return code;
}

int RenderOutputFile::passFrame(VideoFile* source, float seconds, int frameNumber) {
  VideoFilePutPrepare(&out_);
  const int code = VideoFilePassFrame(&out_, source, seconds, frameNumber);
  if (code != 0 && code != kMediaNothingThere)
    LogMessage(VL_LOG_FILE, "VideoFilePassFrame() failed with code %d on frame %d", code,
               frameNumber);
  return code;
}

bool RenderOutputFile::close() {
  if (!out_.held) return true;
  const int closed = VideoFileClose(&out_);
  if (closed == 0) return true;
  LogMessage(VL_LOG_FILE, "VideoFileClose() failed with code %d on the output file", closed);
  return false;
}

RenderSession::RenderSession(const RenderRequest& request, const RenderSettings& settings)
    : request_(request),
      rs_(settings),
      toFile_(request.outputPath && *request.outputPath),
      sourceTime_(size_t(kMaxScriptSources), 0.0f) {}

int RenderSession::run() {
  ResetRenderFrameCounts();
  LogMessage(VL_LOG_TRACE,
             "Start RenderLoop()   ToFile=%d,  X=%d, Y=%d, FPS=%.02f,  Time:%.02f-%.02f",
             toFile_ ? 1 : 0, rs_.width, rs_.height, double(rs_.fps), double(request_.startTime),
             double(request_.endTime));
  if (prepare() == 0) {
    if (ScriptSourceCount() <= 0) {
      PreviewShowBlack();
      closeFile();
    } else {
      prepareSourceRanges();
      runPasses();
      finish();
    }
  }
  release();
  // Last, so that a caller who sees the result also finds the render's
  // resources released.
  LogMessage(VL_LOG_TRACE, "Exit RenderLoop()  RenderStop: %d", RenderStopFlag());
  RecordRenderResult(result_);
  return result_;
}

int RenderSession::prepare() {
  if (!RenderSettingsUsable(rs_)) {
    LogMessage(VL_LOG_ERROR, "Failed to setup rendering core! Error code: %d", -3);
    return result_ = kRenderSetupFailed;
  }
  int code = SetupRenderCore(rs_.audioFormat, rs_.sampleRate, toFile_);
  if (code != 0) {
    LogMessage(VL_LOG_ERROR, "Failed to setup rendering core! Error code: %d", code);
    return result_ = kRenderSetupFailed;
  }
  buffersReady_ = true;

  code = VideoFileInit();
  mediaStarted_ = true;
  if (code != 0) {
    LogMessage(VL_LOG_ERROR, "Failed to setup media file handlers! Error code: %d", code);
    return result_ = kRenderMediaFailed;
  }
  SetMediaPlaybackRate(rs_.fps);

  SetScriptEffectDurations(rs_.effects);
  code = OpenScript(rs_.width, rs_.height, &nextEvent_,
                    CaptionStyle{rs_.captionFont, rs_.captionSize});
  ResetSourceRenderStates();  // the script's sources start afresh
  scriptOpen_ = true;
  if (code != 0) {
    LogMessage(VL_LOG_ERROR, "Failed to setup internal script! Error code: %d", code);
    return result_ = kRenderScriptOpenFailed;
  }
  FreeRotationBitmap();

  if (toFile_) {
    file_ = std::make_unique<RenderOutputFile>();
    code = file_->create(request_, rs_);
    if (code == kMediaCancelled) return result_ = kRenderCancelled;
    if (code != 0) {
      LogMessage(VL_LOG_FILE, "Video file creation failed with error code %d\nFile: '%s'", code,
                 request_.outputPath);
      return result_ = kRenderCreateFailed;
    }
  }
  RenderCore& core = CurrentRenderCore();
  PreviewAttachRender(core.frame.data(), rs_.width, rs_.height);
  previewAttached_ = true;
  return kRenderOk;
}

// Each source's range within its file and place on the timeline, its file
// moved to where the render starts, and its copy job.
void RenderSession::prepareSourceRanges() {
  const float startTime = request_.startTime;
  const double startMs = std::trunc(double(startTime) * 1000.0) / 1000.0;
  uint8_t* frame = CurrentRenderCore().frame.data();
  for (int i = 0; i < RenderSourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    VideoFile* vf = OpenSourceFile(i);
    if (!s || !vf) continue;
    vf->rangeStart = s->startTime;
    vf->rangeEnd = s->endTime;
    vf->timelineStart = s->offsetTime;
    if (vf->length > 0) {
      if (vf->rangeStart >= vf->length) vf->rangeStart = vf->length - kLastFrameBackoffSeconds;
      if (vf->rangeEnd > vf->length) vf->rangeEnd = vf->length;
    }
    VideoFilePrepareRange(vf, vf->rangeStart, vf->rangeEnd);
    VideoFileSetPlaybackRate(vf);
    if (startTime + kTimeSlackF >= vf->timelineStart)
      VideoFileSeek(vf, float(vf->rangeStart + startMs - vf->timelineStart));
    else
      VideoFileSeek(vf, float(vf->rangeStart + startMs));
    passes_ = std::max(passes_, PrepareSourceJob(i, rs_, frame));
  }
}

void RenderSession::runPasses() {
  RenderCore& core = CurrentRenderCore();
  // The clock starts once the sources are ready, so that their seeking does
  // not count as frames dropped.
  if (toFile_)
    clock_ = std::make_unique<FileClock>(rs_.fps, core.chunkSeconds, core.audioFormat,
                                         request_.startTime);
  else
    clock_ = std::make_unique<PreviewClock>(CurrentClock(), rs_.fps, request_.startTime,
                                            request_.conserveCpu, core.chunkSeconds,
                                            core.audioFormat);
  // A file render of part of the project counts its frames and chunks from
  // the range's start.
  jump_ = toFile_ ? double(request_.startTime) : 0.0;
  boundedPreview_ = request_.startTime + kTimeSlackF < request_.endTime;
  SetRenderPreviewTime(0);
  LogMessage(VL_LOG_TRACE, "Start RenderLoop() - Main Loop");

  for (bool first = true;; first = false) {
    clock_->waitForTick();
    if (RenderStopFlag() != 0 && !first) break;

    // Output time: exact for choosing source frames, in hundredths as reported.
    const double exact = clock_->exactTime(frameCounter_) + jump_;
    const double t = InHundredths(exact);
    const bool repeat = clock_->repeatsLastFrame(t);
    SetRenderPreviewTime(float(t));
    if (clock_->pastEnd(t, request_.endTime) && !first) {
      SetRenderPreviewTime(request_.startTime + kHundredth > request_.endTime ? request_.startTime
                                                                             : request_.endTime);
      break;
    }

    if (!repeat && runDueSegments(t) == Step::kEnd) break;
    ApplyEffectsAt(float(t));

    if (rs_.audioFormat != 0) {
      const Step audio = mixAudioChunk(t, repeat);
      if (audio == Step::kEnd) break;
      if (audio == Step::kNextPass) continue;
    }
    if (repeat) {
      ++frameCounter_;
      clock_->idleWhileRepeating();
      continue;
    }
    const bool anyActive = pickSourceTimes(exact);
    if (!anyActive && t >= kShortestRenderSeconds && nextEvent_ < kTimeSlackF) break;
    const Passed passed = passUnchangedFrame(t);
    if (passed == Passed::kFailed) break;
    if (passed == Passed::kNo) {
      compose(t);
      if (emitFrame() == Step::kEnd) break;
    }
    ++frameCounter_;
  }
}

RenderSession::Step RenderSession::runDueSegments(double t) {
  while (nextEvent_ >= 0 && t + kTimeSlack > nextEvent_) {
    ApplyEffectsAt(nextEvent_);
    const int r = RunScriptSegment(&nextEvent_);
    if (r < 0) {
      LogMessage(VL_LOG_ERROR, "Internal script segment processing failed! Error code: %d", r);
      result_ = kRenderSegmentFailed;
      return Step::kEnd;
    }
    if (r == kSegmentEndVideo) return Step::kEnd;  // the render ends before this frame
    if (r == kSegmentJumped && nextEvent_ > t) {
      const double skip = double(nextEvent_) - t;
      jump_ += skip;
      clock_->skipAhead(skip);
    }
    passes_ = PrepareSourceJobs(rs_, CurrentRenderCore().frame.data());
    if (r == kSegmentScriptEnd) break;
  }
  return Step::kGoOn;
}

RenderSession::Step RenderSession::mixAudioChunk(double t, bool repeat) {
  RenderCore& core = CurrentRenderCore();
  const AudioChunkSpan span = clock_->dueAudioChunk(t, frameCounter_, request_.endTime);
  if (!span.due) return Step::kGoOn;
  // A preview without an end, or with its sound off, plays no sound.
  if (!toFile_ && !(boundedPreview_ && RenderPreviewVolume() != 0)) return Step::kGoOn;

  const size_t bytes = std::min(span.bytes, core.audio.size());
  if (file_) file_->prepareWrite();
  FillAudioSilence(core.audio.data(), core.audio.size(), core.audioFormat);
  size_t used = 0;
  const double length = span.end - span.start;
  for (int i = 0; i < RenderSourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    VideoFile* vf = OpenSourceFile(i);
    if (!s || !vf || s->volume == 0) continue;
    if (vf->timelineStart > span.start) continue;
    if (double(vf->timelineStart) + (vf->rangeEnd - vf->rangeStart) < span.start) continue;
    const int n = VideoFileGetAudio(vf, float(span.start - vf->timelineStart + vf->rangeStart),
                                    float(length));
    if (n <= 0 || !vf->audio) continue;
    used = std::max(used, AudioCopy(vf->audioFormat, vf->audio, size_t(n), core.audioFormat,
                                    core.audio.data(), bytes, s->volume, s->audioOpts));
  }

  if (file_) {
    if (file_->holdAudio(core.audio.data(), bytes, span.number, core.chunkSeconds) != 0) {
      result_ = kRenderAudioWriteFailed;
      return Step::kEnd;
    }
    return Step::kGoOn;
  }
  // A preview pass that hands over sound shows no frame: the next pass,
  // without waiting, does.
  if (used > 0 && core.audioOutput && AudioOutRunning()) AudioOutHandOver(core.audio.data(), bytes);
  if (!repeat) clock_->forgetLastFrame();
  ++frameCounter_;
  clock_->skipNextWait();
  return Step::kNextPass;
}

bool RenderSession::pickSourceTimes(double exact) {
  bool anyActive = false;
  for (int i = 0; i < RenderSourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    VideoFile* vf = OpenSourceFile(i);
    if (!s || !vf || (s->renderOrder == 0 && s->volume == 0)) continue;
    // Frames are chosen from the exact output time so that 50 and 60 fps
    // neither repeat nor skip source frames.
    double st = std::max(exact - vf->timelineStart + vf->rangeStart, double(vf->rangeStart));
    if (vf->length > kTimeSlackF) {
      // A source shows while its time is below its range's end.
      if (TimeReached(st, vf->rangeEnd)) {
        st = vf->rangeEnd;
        vf->open = 0;  // finished for the rest of the render
      } else {
        anyActive = true;
      }
    } else {
      // A still keeps the render going as long as its kind says.
      if (st < HandlerStillSeconds(vf->handler)) anyActive = true;
    }
    sourceTime_[size_t(i)] = float(st);
    if (s->renderOrder > 0 && vf->open) VideoFilePrepareFrame(vf, float(st));
  }
  return anyActive;
}

CopyVideoJob* RenderSession::drawnJob(int i, int pass, double t) const {
  ScriptSource* s = GetScriptSource(i);
  VideoFile* vf = OpenSourceFile(i);
  if (!s || !vf || s->renderOrder != pass) return nullptr;
  if (double(vf->timelineStart) > t) return nullptr;
  CopyVideoJob& job = SourceRender(i)->job;
  if (job.Transparency >= 100 || (job.ColorChans & 7) == 0) return nullptr;
  return &job;
}

int RenderSession::soleUnchangedSource(double t) const {
  int sole = -1;
  for (int pass = 1; pass <= passes_; ++pass)
    for (int i = 0; i < RenderSourceCount(); ++i) {
      if (!drawnJob(i, pass, t)) continue;
      if (sole >= 0) return -1;
      sole = i;
    }
  if (sole < 0 || ShownTitleOf(sole)) return -1;
  return JobCopiesUnchanged(SourceRender(sole)->job, rs_.overscan) ? sole : -1;
}

// Decoding a picture to draw it unchanged and encoding it again costs two
// conversions and loses a little each time; the output takes it as the
// source file holds it instead, when its writer can. The preview, which
// shows the render buffer, keeps every frame drawn.
RenderSession::Passed RenderSession::passUnchangedFrame(double t) {
  if (!file_ || PreviewAreaExists()) return Passed::kNo;
  const int sole = soleUnchangedSource(t);
  if (sole < 0) return Passed::kNo;
  const int code = file_->passFrame(OpenSourceFile(sole), sourceTime_[size_t(sole)],
                                    int(frameCounter_));
  if (code == kMediaNothingThere) return Passed::kNo;
  if (code != 0) {
    result_ = kRenderFrameWriteFailed;
    return Passed::kFailed;
  }
  CountRenderFrame(clock_->frameShown(), true);
  return Passed::kWritten;
}

int RenderSession::bottomSource(double t) const {
  for (int pass = 1; pass <= passes_; ++pass)
    for (int i = 0; i < RenderSourceCount(); ++i)
      if (drawnJob(i, pass, t)) return i;
  return -1;
}

// A bottom layer that covers the frame unchanged is converted by its reader
// straight into the render buffer: no picture of its own, no copy of it,
// and nothing under it to clear first.
int RenderSession::drawBottomStraight(double t) {
  const int bottom = bottomSource(t);
  if (bottom < 0) return -1;
  const CopyVideoJob& job = SourceRender(bottom)->job;
  RenderCore& core = CurrentRenderCore();
  const size_t frameBytes =
      size_t(std::max(job.DstWidth, 0)) * size_t(std::max(job.DstHeight, 0)) * 4;
  if (!JobCopiesUnchanged(job, rs_.overscan) || job.DstBytesPerPixel != 4 ||
      job.DstBits != core.frame.data() || frameBytes != core.frame.size())
    return -1;
  if (VideoFileFrameInto(OpenSourceFile(bottom), sourceTime_[size_t(bottom)], core.frame.data(),
                         job.DstWidth, job.DstHeight) != 0)
    return -1;
  DrawTitleOf(bottom, rs_);
  return bottom;
}

// Puts the picture source i shows now into its job: false when there is
// none to draw. A job that reads its source a row or two at a time (a
// picture scaled into its place, say) draws from rows its reader makes as
// the workers read them, where the reader can: only the rows sampled are
// converted, by the workers, into rows they reuse. Others get the whole
// picture.
bool RenderSession::fetchSource(int i, CopyVideoJob& job) {
  VideoFile* vf = OpenSourceFile(i);
  const float at = sourceTime_[size_t(i)];
  PictureRows& rows = SourceRender(i)->rows;
  if (JobDrawsFromRows(job) && VideoFileFrameRows(vf, at, &rows) == 0 && RowsFitJob(rows, job)) {
    job.SrcBits = nullptr;
    job.SrcRows = &rows;
    return true;
  }
  job.SrcRows = nullptr;
  const int r = VideoFileGetFrame(vf, at);
  if (r == kMediaNothingThere || !vf->frame) return false;
  if (r != 0) {
    LogMessage(VL_LOG_FILE, "Unable to get video frame at %0.2f (source # %d)! Error code %d",
               double(at), i, r);
    return false;
  }
  job.SrcBits = vf->frame;
  return true;
}

// The next source decodes while the workers copy this one.
void RenderSession::compose(double t) {
  RenderCore& core = CurrentRenderCore();
  PreviewWaitIdle(kPreviewWaitMs);
  if (file_) file_->prepareWrite();
  const int straight = drawBottomStraight(t);
  if (straight < 0) ClearFrameBitmap(core.frame.size(), core.frame.data(), 4);
  const int cpus = ProcessorsForRender();
  int previous = -1;
  for (int pass = 1; pass <= passes_; ++pass) {
    for (int i = 0; i < RenderSourceCount(); ++i) {
      CopyVideoJob* drawn = i == straight ? nullptr : drawnJob(i, pass, t);
      if (!drawn) continue;
      CopyVideoJob& job = *drawn;
      if (!fetchSource(i, job)) continue;
      if (previous >= 0) {
        CopyVideoFrameFinishMP();
        DrawTitleOf(previous, rs_);
      }
      CopyVideoFrameMP(&job, cpus, rs_.overscan, rs_.quality);
      previous = i;
    }
  }
  if (previous >= 0) {
    CopyVideoFrameFinishMP();
    DrawTitleOf(previous, rs_);
  }
}

RenderSession::Step RenderSession::emitFrame() {
  PreviewSubmitFrame();
  CountRenderFrame(clock_->frameShown());
  if (file_ && file_->writeFrame(int(frameCounter_)) != 0) {
    result_ = kRenderFrameWriteFailed;
    return Step::kEnd;
  }
  return Step::kGoOn;
}

// A file that cannot be finished (its index and trailer not written) is as
// lost as a frame that could not be written.
void RenderSession::closeFile() {
  if (file_ && !file_->close() && result_ == kRenderOk) result_ = kRenderFrameWriteFailed;
}

void RenderSession::finish() {
  if (file_ && result_ == kRenderOk) {
    // The sound ends where the pictures do.
    const double fileEnd = double(frameCounter_) / rs_.fps;
    if (file_->writeHeldAudio(CurrentRenderCore().chunkSeconds, fileEnd) != 0)
      result_ = kRenderAudioWriteFailed;
  }
  closeFile();
  if (!toFile_) {
    const RenderFrameCounts counts = LastRenderFrameCounts();
    LogMessage(VL_LOG_FILE, "Preview ended: %d frames shown, %d dropped", counts.shown,
               counts.dropped);
  } else {
    const RenderFrameCounts counts = LastRenderFrameCounts();
    LogMessage(VL_LOG_FILE, "Render ended: %d frames, %d of them as their source file holds them",
               counts.shown, counts.unchanged);
  }
}

// What prepare started, in reverse.
void RenderSession::release() {
  if (previewAttached_) PreviewDetachRender();
  closeFile();
  if (scriptOpen_) CloseScript();
  if (mediaStarted_) VideoFileEnd();
  if (buffersReady_) {
    FreeRotationBitmap();
    FreeRenderBuffers();
  }
}

}  // namespace vl
