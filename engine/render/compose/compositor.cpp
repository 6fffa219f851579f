#include "engine/render/compose/compositor.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/runlog.h"
#include "engine/media/picture_rows.h"
#include "engine/render/compose/draw_plan.h"
#include "engine/render/compose/geometry.h"
#include "engine/render/compose/rotate.h"
#include "engine/render/compose/sharpness.h"

namespace vl {
namespace {

// The rows this call draws: the whole rectangle, or one slice of it. False
// when the slice asked for does not exist.
bool RowsToDraw(const CopyVideoJob& job, int sliceIndex, uint32_t* begin, uint32_t* end) {
  const JobRect& rect = job.CachedDstRect;
  *begin = rect.y1;
  *end = rect.y2;
  if (sliceIndex < 0 || job.SliceCount == 0) return true;
  if (sliceIndex >= job.SliceCount || sliceIndex >= kMaxSlices) return false;
  *begin = std::clamp(job.SliceFirstRow[sliceIndex], rect.y1, rect.y2);
  *end = std::clamp(job.SliceEndRow[sliceIndex], *begin, rect.y2);
  return true;
}

SourceView JobSource(const CopyVideoJob& job) {
  SourceView src;
  src.bits = job.SrcBits;
  src.rows = job.SrcRows;
  src.bpp = job.CachedSrcBytesPerPixel;
  src.width = static_cast<int>(job.CachedSrcWidth);
  src.height = static_cast<int>(job.CachedSrcHeight);
  src.stride = job.CachedSrcRowBytes;
  return src;
}

// A job that reads more than a row or two at a time draws from a whole
// picture: the rows made, one after another, into this thread's scratch.
bool MakeWholePicture(SourceView& src, int height) {
  thread_local std::vector<uint8_t> scratch;
  const size_t bytes = src.stride * size_t(height);
  try {
    if (scratch.size() < bytes) scratch.resize(bytes);
  } catch (const std::bad_alloc&) {
    LogMessage(VL_LOG_ERROR, "Unable to allocate %d bytes of memory for temporary bitmap!",
               int(std::min<size_t>(bytes, INT32_MAX)));
    return false;
  }
  for (int r = 0; r < height; ++r) src.rows->make(src.rows->owner, r, &scratch[src.stride * r]);
  src.bits = scratch.data();
  src.rows = nullptr;
  return true;
}

}  // namespace

bool RowsFitJob(const PictureRows& rows, const CopyVideoJob& job) {
  return rows.valid() && uint32_t(rows.width) == job.CachedSrcWidth &&
         uint32_t(rows.height) == job.CachedSrcHeight &&
         (rows.bytesPerPixel == 4 ? 4u : 3u) == job.CachedSrcBytesPerPixel &&
         job.CachedSrcRowBytes == job.CachedSrcWidth * job.CachedSrcBytesPerPixel;
}

bool JobDrawsFromRows(const CopyVideoJob& job) {
  return job.State == kJobCached && CachedGeometryFits(job) && job.CachedRotate == 0 &&
         !job.ChromaEnabled && job.Sharpness == 100 && job.CachedMethod != kMethodBox;
}

int CopyVideoFrameWith(Drawer drawer, CopyVideoJob* job, float overscanPercent, int quality,
                       int sliceIndex) {
  if (job == nullptr) return 0;
  if (job->Transparency >= 100 || (job->ColorChans & kChanAll) == 0) return 0;

  if (job->State != kJobCached || !CachedGeometryFits(*job)) {
    if (!ComputeGeometry(*job, overscanPercent, quality)) return 0;
    if (job->State == kJobRecomputeOnce) job->State = kJobCached;
    if (job->State == kJobPrepareOnly) {
      job->State = kJobCached;
      return 0;
    }
  }
  if ((job->SrcBits == nullptr && job->SrcRows == nullptr) || job->DstBits == nullptr) return 0;

  DrawPlan plan;
  if (!RowsToDraw(*job, sliceIndex, &plan.rowBegin, &plan.rowEnd)) return 0;
  plan.src = JobSource(*job);
  if (plan.src.rows) {
    if (!RowsFitJob(*plan.src.rows, *job)) return 0;
    const bool fromRows = drawer == Drawer::Fast && JobDrawsFromRows(*job);
    if (!fromRows && !MakeWholePicture(plan.src, int(job->CachedSrcHeight))) return -3;
  }
  plan.dst = job->DstBits;
  plan.dstBpp = job->CachedDstBytesPerPixel;
  plan.dstRowBytes = job->CachedDstRowBytes;
  plan.rect = job->CachedDstRect;
  plan.stepX = job->CachedStepX;
  plan.stepY = job->CachedStepY;
  plan.xStart = job->CachedSrcXStart;
  plan.yStart = job->CachedSrcYStart;
  plan.mirrorX = job->CachedMirrorX != 0;
  plan.mirrorY = job->CachedMirrorY != 0;
  plan.method = job->CachedMethod;
  plan.boxWidth = static_cast<int>(job->CachedBoxWidth);
  plan.boxHeight = static_cast<int>(job->CachedBoxHeight);
  plan.crop = job->CachedCrop;
  plan.adjust.transparency = job->Transparency;
  plan.adjust.color = job->Color;
  plan.adjust.brightness = job->Brightness;
  plan.adjust.contrast = job->Contrast;
  plan.adjust.chans = job->ColorChans;
  plan.adjust.sharpness = SharpnessValue(job->Sharpness, plan.src);

  ChromaKey key;
  if (job->ChromaEnabled) {
    key = SetChromaKey(job->ChromaRGB[0], job->ChromaRGB[1], job->ChromaRGB[2],
                       job->ChromaColorRange, job->ChromaBrightnessRange);
    plan.key = &key;
  }

  if (job->CachedRotate) {
    RotationScratch& scratch = RotationScratchForThisThread();
    const size_t bytes = size_t{job->CachedSrcWidth} * job->CachedSrcHeight * 4;
    if (!scratch.reserve(bytes)) {
      LogMessage(VL_LOG_ERROR, "Unable to allocate %d bytes of memory for temporary bitmap!",
                 static_cast<int>(std::min<size_t>(size_t{job->CachedSrcHeight} *
                                                       job->CachedSrcRowBytes,
                                                   INT32_MAX)));
      return -3;
    }
    const JobRect& crop = job->CachedCrop;
    RotateBitmap(plan.src, job->RotateAngle, plan.key, crop.x1, crop.y1, crop.x2, crop.y2,
                 job->CachedMirror, scratch.bytes.data());
    plan.src.bits = scratch.bytes.data();
    plan.src.bpp = 4;
    plan.src.stride = size_t{job->CachedSrcWidth} * 4;
    plan.key = nullptr;  // the rotation has keyed the pixels already
  }

  if (drawer == Drawer::Reference)
    DrawReference(plan);
  else
    DrawFast(plan);
  return 0;
}

bool JobCopiesUnchanged(const CopyVideoJob& job, float overscanPercent) {
  const bool wholeSource = job.SrcWidth > 0 && job.SrcHeight > 0 && job.CropX1 == 0 &&
                           job.CropY1 == 0 && job.CropX2 == uint32_t(job.SrcWidth - 1) &&
                           job.CropY2 == uint32_t(job.SrcHeight - 1);
  const bool wholeFrame = job.DstWidth == job.SrcWidth && job.DstHeight == job.SrcHeight &&
                          job.DstX1 == 0 && job.DstY1 == 0 &&
                          job.DstX2 == uint32_t(job.DstWidth - 1) &&
                          job.DstY2 == uint32_t(job.DstHeight - 1);
  // The sharpness setting itself, not the value a measure of the picture
  // may give: 100 is the one setting that never sharpens.
  const PixelAdjust adjust{job.Transparency, job.Color,    job.Brightness,
                           job.Contrast,     job.Sharpness, job.ColorChans};
  const bool plain = job.Mirroring == 0 && job.RotateAngle == 0.0f && !job.ChromaEnabled;
  return wholeSource && wholeFrame && adjust.neutral() && plain && overscanPercent == 0.0f;
}

int CopyVideoFrame(CopyVideoJob* job, float overscanPercent, int quality, int sliceIndex) {
  return CopyVideoFrameWith(Drawer::Fast, job, overscanPercent, quality, sliceIndex);
}

}  // namespace vl
