#include "engine/playback/source_jobs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/media/handler_table.h"
#include "engine/platform/numbers.h"
#include "engine/playback/render_loop.h"
#include "engine/playback/source_render_state.h"
#include "engine/render/text/source_title.h"
#include "engine/script/script_effects.h"
#include "engine/script/script_files.h"
#include "engine/script/script_parser.h"

namespace vl {
namespace {

// p percent of the extent n - 1, rounded, within 0..n-1.
uint32_t Pct(float p, int64_t n) {
  if (n <= 0) return 0;
  const int64_t v = RoundHalfEven64(double(p) * double(n - 1) * 0.01);
  return uint32_t(std::clamp<int64_t>(v, 0, n - 1));
}

}  // namespace

VideoFile* OpenSourceFile(int index) {
  VideoFile* vf = ScriptFileSlot(index);
  return vf && vf->open ? vf : nullptr;
}

int RenderSourceCount() { return std::min(ScriptSourceCount(), kMaxScriptSources); }

int PrepareSourceJob(int index, const RenderSettings& rs, uint8_t* frame) {
  ScriptSource* s = GetScriptSource(index);
  SourceRenderState* r = SourceRender(index);
  VideoFile* vf = OpenSourceFile(index);
  if (!s || !r || !vf) return 0;
  // Sources that draw their own picture take the settings the script gave
  // them, and draw anew with them.
  SourceOverlaySettings overlay;
  overlay.loggerOpt = &s->loggerOpt;
  overlay.loggerConf = &s->loggerConf;
  overlay.leader = &s->leader;
  overlay.lapTimerHold = rs.lapTimerHold;
  overlay.leaderFont = rs.leaderFont;
  overlay.leaderArrowTenths = rs.leaderArrowTenths;
  VideoFileApplySettings(vf, overlay);
  BuildSourceCopyJob(index, rs.width, rs.height);
  r->job.DstBits = frame;
  r->job.DstBytesPerPixel = 4;
  if (s->renderOrder == 0) return 0;
  FitSourceToPosition(&r->job, vf);
  return s->renderOrder;
}

int PrepareSourceJobs(const RenderSettings& rs, uint8_t* frame) {
  int passes = 0;
  for (int i = 0; i < RenderSourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    if (s && s->renderOrder > 0) passes = std::max(passes, PrepareSourceJob(i, rs, frame));
  }
  return passes;
}

void ApplyEffectsAt(float time) {
  ApplyScriptEffects(time);
  for (int i = 0; i < RenderSourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    if (!s || !s->effectChanged) continue;
    s->effectChanged = false;
    BuildSourceCopyJob(i, 0, 0);
  }
}

const TextBitmap* ShownTitleOf(int index) {
  ScriptSource* s = GetScriptSource(index);
  return s && s->showTitle != kTitleNone ? SourceTitleBitmap(index) : nullptr;
}

void DrawTitleOf(int index, const RenderSettings& rs) {
  const TextBitmap* title = ShownTitleOf(index);
  if (!title) return;
  const ScriptSource* s = GetScriptSource(index);
  TitleStyle style;
  style.showTitle = s->showTitle;
  style.marginPerMille = rs.captionMargin;
  style.colour = rs.captionColor;
  DrawSourceTitle(title, style, &SourceRender(index)->job);
}

CopyVideoJob* GetSourceCopyJob(int index) {
  SourceRenderState* r = SourceRender(index);
  return r && GetScriptSource(index) ? &r->job : nullptr;
}

void BuildSourceCopyJob(int index, int outputWidth, int outputHeight) {
  ScriptSource* s = GetScriptSource(index);
  SourceRenderState* r = SourceRender(index);
  if (!s || !r) return;
  VideoFile* vf = ScriptFileSlot(index);
  CopyVideoJob& j = r->job;
  const int w = outputWidth != 0 ? outputWidth : j.DstWidth;
  const int h = outputHeight != 0 ? outputHeight : j.DstHeight;
  j.State = kJobRecomputeOnce;
  j.SliceCount = 0;
  j.KeepRatio = s->keepRatio;
  const int64_t sw = vf ? int64_t(vf->width) : 0;
  const int64_t sh = vf ? int64_t(vf->height) : 0;
  j.SrcWidth = int32_t(sw);
  j.SrcHeight = int32_t(sh);
  j.SrcBytesPerPixel = vf && vf->frameFormat ? vf->frameFormat->bitCount / 8u : 4u;
  j.CropX1 = Pct(s->crop.left, sw);
  j.CropY1 = Pct(s->crop.lower, sh);
  j.CropX2 = Pct(s->crop.right, sw);
  j.CropY2 = Pct(s->crop.upper, sh);
  j.Transparency = s->transparency;
  j.Color = s->color;
  j.ColorChans = s->colorChans;
  j.Brightness = s->brightness;
  j.Contrast = s->contrast;
  j.Sharpness = s->sharpness;
  j.RotateAngle = s->rotateAngle;
  j.ChromaEnabled = s->chromaEnabled;
  std::memcpy(j.ChromaRGB, s->chromaRGB, sizeof j.ChromaRGB);
  j.ChromaColorRange = s->chromaColorRange;
  j.ChromaBrightnessRange = s->chromaBrightnessRange;
  j.Mirroring = s->mirroring;
  if (vf && HandlerRowsTopDown(vf->handler)) j.Mirroring ^= 2;
  j.DstWidth = w;
  j.DstHeight = h;
  j.DstX1 = Pct(s->output.left, w);
  j.DstY1 = Pct(s->output.lower, h);
  j.DstX2 = Pct(s->output.right, w);
  j.DstY2 = Pct(s->output.upper, h);
}

void FitSourceToPosition(CopyVideoJob* job, VideoFile* vf) {
  if (!job || !vf) return;
  const int64_t a = std::abs(int64_t(job->CropX2) - int64_t(job->CropX1));
  const int64_t b = std::abs(int64_t(job->CropY2) - int64_t(job->CropY1));
  // A crop one pixel wide or high has no scale to take: skip it rather than
  // divide by zero.
  if (a <= 1 || b <= 1) return;
  const float sx = float(job->SrcWidth - 1) / float(a);
  const float sy = float(job->SrcHeight - 1) / float(b);
  const int64_t dw = std::abs(int64_t(job->DstX2) - int64_t(job->DstX1)) + 1;
  const int64_t dh = std::abs(int64_t(job->DstY2) - int64_t(job->DstY1)) + 1;
  const int rw = RoundHalfEven(double(float(dw) * sx));
  const int rh = RoundHalfEven(double(float(dh) * sy));
  const int64_t oldW = job->SrcWidth, oldH = job->SrcHeight;
  VideoFileSetOutputSize(vf, rw, rh, job->KeepRatio);
  const int64_t newW = vf->width, newH = vf->height;
  job->SrcWidth = int32_t(newW);
  job->SrcHeight = int32_t(newH);
  job->SrcBits = vf->frame;
  job->SrcRows = nullptr;  // the job draws from the handle's picture until its next fetch
  if (newW == oldW && newH == oldH) return;
  auto scale = [](uint32_t v, int64_t oldSide, int64_t newSide) {
    if (oldSide <= 1 || newSide <= 1) return uint32_t(0);
    return uint32_t(std::max<int64_t>(
        0, RoundHalfEven64(double(newSide - 1) * double(v) / double(oldSide - 1))));
  };
  job->CropX1 = scale(job->CropX1, oldW, newW);
  job->CropX2 = scale(job->CropX2, oldW, newW);
  job->CropY1 = scale(job->CropY1, oldH, newH);
  job->CropY2 = scale(job->CropY2, oldH, newH);
}

}  // namespace vl
