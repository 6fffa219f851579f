#include "engine/render/compose/geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/platform/numbers.h"

namespace vl {
namespace {

uint32_t PixelSize(uint32_t bytesPerPixel) { return bytesPerPixel == 4 ? 4 : 3; }

int64_t AbsSide(int32_t side) { return side < 0 ? -int64_t{side} : side; }

// An inclusive pair, ordered and limited to 0..limit-1, as an exclusive range.
void OrderedRange(uint32_t a, uint32_t b, int64_t limit, uint32_t* lo, uint32_t* hi) {
  if (a > b) std::swap(a, b);
  *lo = static_cast<uint32_t>(std::min<int64_t>(a, limit - 1));
  *hi = static_cast<uint32_t>(std::min<int64_t>(b, limit - 1) + 1);
}

int64_t OverscanEdge(int64_t edge, float p, int64_t frameSide) {
  return RoundHalfEven64(static_cast<float>(edge) * (1.0f - 2.0f * p)) +
         RoundHalfEven64(p * static_cast<float>(frameSide));
}

uint32_t BoxSide(uint32_t step) {
  const uint32_t whole = step / 256;
  return whole + (((step & 0x80) != 0 || whole == 0) ? 1 : 0);
}

}  // namespace

uint64_t SourceRowBytes(const CopyVideoJob& job) {
  const uint64_t packed = AbsSide(job.SrcWidth) * uint64_t{PixelSize(job.SrcBytesPerPixel)};
  return job.SrcStride > packed ? job.SrcStride : packed;
}

uint32_t ChooseMethod(int quality, uint32_t cropWidth, uint32_t cropHeight, uint32_t stepX,
                      uint32_t stepY) {
  const bool large = cropWidth > 320 || cropHeight > 240;
  uint32_t method = kMethodNearest;
  switch (quality) {
    case 1: method = large ? kMethodNearest : kMethodBilinear; break;
    case 2: method = kMethodBilinear; break;
    case 3: method = large ? kMethodBilinear : kMethodBox; break;
    case 4: method = kMethodBox; break;
    default: break;
  }
  if (stepX == 256 && stepY == 256) return kMethodNearest;
  if (method == kMethodBox && stepX <= 512 && stepY <= 512) return kMethodBilinear;
  return method;
}

bool CachedGeometryFits(const CopyVideoJob& job) {
  if (job.CachedSrcWidth != AbsSide(job.SrcWidth) || job.CachedSrcHeight != AbsSide(job.SrcHeight) ||
      job.CachedSrcRowBytes != SourceRowBytes(job) ||
      job.CachedSrcBytesPerPixel != PixelSize(job.SrcBytesPerPixel) ||
      job.CachedDstWidth != static_cast<uint32_t>(job.DstWidth) ||
      job.CachedDstHeight != static_cast<uint32_t>(job.DstHeight) ||
      job.CachedDstBytesPerPixel != PixelSize(job.DstBytesPerPixel))
    return false;
  // The cached fields themselves must describe a drawable, in-bounds job:
  // nothing the owner wrote into them can make the compositor leave a frame.
  const JobRect& crop = job.CachedCrop;
  const JobRect& rect = job.CachedDstRect;
  if (crop.x1 >= crop.x2 || crop.x2 > job.CachedSrcWidth || crop.y1 >= crop.y2 ||
      crop.y2 > job.CachedSrcHeight)
    return false;
  if (rect.x1 >= rect.x2 || rect.x2 > job.CachedDstWidth || rect.y1 >= rect.y2 ||
      rect.y2 > job.CachedDstHeight)
    return false;
  if (job.CachedStepX == 0 || job.CachedStepY == 0 || job.CachedMethod > kMethodBox ||
      job.CachedBoxWidth == 0 || job.CachedBoxHeight == 0 ||
      job.CachedBoxWidth > job.CachedSrcWidth + 1 || job.CachedBoxHeight > job.CachedSrcHeight + 1)
    return false;
  if (job.CachedDstRowBytes != job.CachedDstWidth * job.CachedDstBytesPerPixel) return false;
  const uint64_t xEnd = uint64_t{crop.x1} * 256 + uint64_t{rect.x2 - rect.x1} * job.CachedStepX;
  const uint64_t yEnd = uint64_t{crop.y1} * 256 + uint64_t{rect.y2 - rect.y1} * job.CachedStepY;
  return job.CachedSrcXStart == crop.x1 * 256 && job.CachedSrcYStart == crop.y1 * 256 &&
         xEnd <= uint64_t{crop.x2} * 256 && yEnd <= uint64_t{crop.y2} * 256;
}

bool ComputeGeometry(CopyVideoJob& job, float overscanPercent, int quality) {
  uint32_t mirror = job.Mirroring & 3;
  const int64_t sw = AbsSide(job.SrcWidth), sh = AbsSide(job.SrcHeight);
  if (job.SrcWidth < 0) mirror ^= 1;
  if (job.SrcHeight < 0) mirror ^= 2;
  const int64_t fw = job.DstWidth, fh = job.DstHeight;
  if (sw < 1 || sh < 1 || sw > kMaxFrameSide || sh > kMaxFrameSide) return false;
  if (fw < 1 || fh < 1 || fw > kMaxFrameSide || fh > kMaxFrameSide) return false;
  const uint64_t srcRowBytes = SourceRowBytes(job);
  if (srcRowBytes > UINT32_MAX) return false;

  JobRect crop;
  OrderedRange(job.CropX1, job.CropX2, sw, &crop.x1, &crop.x2);
  OrderedRange(job.CropY1, job.CropY2, sh, &crop.y1, &crop.y2);
  const uint32_t cw = crop.x2 - crop.x1, ch = crop.y2 - crop.y1;

  uint32_t rx1, rx2, ry1, ry2;
  OrderedRange(job.DstX1, job.DstX2, fw, &rx1, &rx2);
  OrderedRange(job.DstY1, job.DstY2, fh, &ry1, &ry2);
  int64_t x1 = rx1, y1 = ry1, dw = rx2 - rx1, dh = ry2 - ry1;

  if (job.KeepRatio != 0) {
    const float ratio = static_cast<float>(cw) / static_cast<float>(ch);
    const int64_t fitW = RoundHalfEven64(static_cast<float>(dh) * ratio);
    if (fitW > dw) {
      const int64_t fitH = RoundHalfEven64(static_cast<float>(dw) / ratio);
      if (job.KeepRatio == 2)
        y1 += dh - fitH;
      else if (job.KeepRatio != 3)
        y1 += (dh - fitH) / 2;
      dh = fitH;
    } else {
      if (job.KeepRatio == 3)
        x1 += dw - fitW;
      else if (job.KeepRatio != 2)
        x1 += (dw - fitW) / 2;
      dw = fitW;
    }
  }
  int64_t x2 = x1 + dw, y2 = y1 + dh;

  if (overscanPercent > 0.001f) {
    const float p = overscanPercent * 0.01f;
    x1 = OverscanEdge(x1, p, fw);
    x2 = OverscanEdge(x2, p, fw);
    y1 = OverscanEdge(y1, p, fh);
    y2 = OverscanEdge(y2, p, fh);
  }
  // Whatever fitting and overscan did, the picture stays inside the frame.
  x1 = std::clamp<int64_t>(x1, 0, fw);
  x2 = std::clamp<int64_t>(x2, 0, fw);
  y1 = std::clamp<int64_t>(y1, 0, fh);
  y2 = std::clamp<int64_t>(y2, 0, fh);
  if (x2 <= x1 || y2 <= y1) return false;
  dw = x2 - x1;
  dh = y2 - y1;

  const uint32_t stepX = static_cast<uint32_t>(int64_t{cw} * 256 / dw);
  const uint32_t stepY = static_cast<uint32_t>(int64_t{ch} * 256 / dh);
  if (stepX == 0 || stepY == 0) return false;

  const uint32_t method = ChooseMethod(quality, cw, ch, stepX, stepY);

  uint32_t rotate = 0;
  const float angle = job.RotateAngle;
  if (std::fabs(angle - 180.0f) <= 0.01f || std::fabs(angle + 180.0f) <= 0.01f)
    mirror ^= 3;
  else if (std::fabs(angle) > 0.001f)
    rotate = 1;

  const uint32_t dstPixel = PixelSize(job.DstBytesPerPixel);
  job.CachedMethod = method;
  job.CachedMirror = mirror;
  job.CachedRotate = rotate;
  job.CachedMirrorX = mirror & 1;
  job.CachedMirrorY = (mirror >> 1) & 1;
  job.CachedStepX = stepX;
  job.CachedStepY = stepY;
  job.CachedBoxWidth = BoxSide(stepX);
  job.CachedBoxHeight = BoxSide(stepY);
  job.CachedSrcWidth = static_cast<uint32_t>(sw);
  job.CachedSrcHeight = static_cast<uint32_t>(sh);
  job.CachedSrcRowBytes = static_cast<uint32_t>(srcRowBytes);
  job.CachedSrcBytesPerPixel = PixelSize(job.SrcBytesPerPixel);
  job.CachedCrop = crop;
  job.CachedDstWidth = static_cast<uint32_t>(fw);
  job.CachedDstHeight = static_cast<uint32_t>(fh);
  job.CachedDstRowBytes = static_cast<uint32_t>(fw * dstPixel);
  job.CachedDstPixelOffset = static_cast<uint32_t>(x1 * dstPixel);
  job.CachedDstBytesPerPixel = dstPixel;
  job.CachedDstRect = {static_cast<uint32_t>(x1), static_cast<uint32_t>(y1),
                       static_cast<uint32_t>(x2), static_cast<uint32_t>(y2)};
  job.CachedSrcXStart = crop.x1 * 256;
  job.CachedSrcXEnd = job.CachedSrcXStart + static_cast<uint32_t>(dw) * stepX;
  job.CachedSrcYStart = crop.y1 * 256;
  job.CachedSrcYEnd = job.CachedSrcYStart + static_cast<uint32_t>(dh) * stepY;
  job.SliceCount = 0;
  return true;
}

}  // namespace vl
