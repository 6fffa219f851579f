// The compositor's job record: what to copy from which source frame into
// which rectangle of a destination frame, with every picture adjustment, and
// the geometry the compositor caches in it between frames.
//
// Frame bitmaps are BGR or BGRA, rows bottom-up (row 0 is the bottom line).
#pragma once

#include <cstdint>

namespace vl {

struct PictureRows;

// Geometry states.
enum : uint8_t {
  kJobRecomputeAlways = 0,
  kJobCached = 1,
  kJobRecomputeOnce = 2,
  kJobPrepareOnly = 99,
};

// Resampling methods.
enum : uint32_t { kMethodNearest = 0, kMethodBilinear = 1, kMethodBox = 2 };

// Most slices a job can be split into (one per worker).
constexpr int kMaxSlices = 8;

// Rectangle with exclusive right and top edges.
struct JobRect {
  uint32_t x1, y1, x2, y2;
};

struct CopyVideoJob {
  // --- set by the owner ---
  uint8_t State;
  uint8_t SliceCount;
  uint8_t KeepRatio;
  const uint8_t* SrcBits;
  uint32_t SrcBytesPerPixel;  // 4, anything else means 3
  int32_t SrcWidth, SrcHeight;  // negative: absolute value plus a mirror
  // Bytes from one source row to the next; 0 means packed rows. A stride
  // shorter than a packed row is treated as packed.
  uint32_t SrcStride;
  // When set, the source is read through these rows, made as they are read,
  // and SrcBits may be null. Only jobs JobDrawsFromRows accepts are drawn
  // from them directly; any other is given a whole picture made first.
  const PictureRows* SrcRows;
  uint32_t CropX1, CropY1, CropX2, CropY2;
  uint8_t Transparency;
  uint8_t Color;
  uint8_t ColorChans;
  uint8_t Brightness;
  uint8_t Contrast;
  uint8_t Mirroring;
  uint8_t Sharpness;
  float RotateAngle;
  uint8_t ChromaEnabled;
  uint8_t ChromaRGB[3];
  uint8_t ChromaColorRange;
  uint8_t ChromaBrightnessRange;
  uint8_t* DstBits;
  uint32_t DstBytesPerPixel;  // 4, anything else means 3
  int32_t DstWidth, DstHeight;
  uint32_t DstX1, DstY1, DstX2, DstY2;

  // --- cached by the compositor ---
  uint32_t CachedMethod;
  uint32_t CachedMirror;
  uint32_t CachedRotate;
  uint32_t CachedMirrorX, CachedMirrorY;
  uint32_t CachedStepX, CachedStepY;
  uint32_t CachedBoxWidth, CachedBoxHeight;
  uint32_t CachedSrcWidth, CachedSrcHeight, CachedSrcRowBytes;
  JobRect CachedCrop;
  uint32_t CachedDstWidth, CachedDstHeight, CachedDstRowBytes, CachedDstPixelOffset;
  JobRect CachedDstRect;
  uint32_t CachedSrcXStart, CachedSrcXEnd, CachedSrcYStart, CachedSrcYEnd;
  // What the cache was computed from, so that a cached geometry is never
  // used against frames of another size.
  uint32_t CachedSrcBytesPerPixel, CachedDstBytesPerPixel;

  // --- slice table ---
  uint32_t SliceFirstRow[kMaxSlices];
  uint32_t SliceEndRow[kMaxSlices];
  uint32_t SliceSrcStart[kMaxSlices];
  uint32_t SliceSrcEnd[kMaxSlices];
};

// A job that copies all of a source picture into all of a destination at
// neutral settings: no crop, colour, brightness, contrast and sharpness at
// 100 %, every channel, geometry recomputed on every call. Callers change
// what they need afterwards.
inline CopyVideoJob WholePictureJob(const uint8_t* src, int32_t srcWidth, int32_t srcHeight,
                                    uint32_t srcBytesPerPixel, uint8_t* dst, int32_t dstWidth,
                                    int32_t dstHeight, uint32_t dstBytesPerPixel) {
  CopyVideoJob job{};
  job.SrcBits = src;
  job.SrcBytesPerPixel = srcBytesPerPixel;
  job.SrcWidth = srcWidth;
  job.SrcHeight = srcHeight;
  job.CropX2 = uint32_t(srcWidth - 1);
  job.CropY2 = uint32_t(srcHeight - 1);
  job.Color = job.Brightness = job.Contrast = job.Sharpness = 100;
  job.ColorChans = 7;
  job.DstBits = dst;
  job.DstBytesPerPixel = dstBytesPerPixel;
  job.DstWidth = dstWidth;
  job.DstHeight = dstHeight;
  job.DstX2 = uint32_t(dstWidth - 1);
  job.DstY2 = uint32_t(dstHeight - 1);
  return job;
}

}  // namespace vl
