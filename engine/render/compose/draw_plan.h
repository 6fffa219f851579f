// What one compositor call draws, resolved from a job with cached geometry:
// the drawers (reference and fast) take only this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/compose/chroma_key.h"
#include "engine/render/compose/copy_job.h"
#include "engine/render/compose/source_view.h"

namespace vl {

// Channel bits of ColorChans.
enum : int { kChanRed = 1, kChanGreen = 2, kChanBlue = 4, kChanAll = 7, kChanKeepLuma = 8 };

struct PixelAdjust {
  int transparency = 0;  // 0..99
  int color = 100;       // saturation percent
  int brightness = 100;
  int contrast = 100;
  int sharpness = 100;   // the sharpness value v, 100 = none
  int chans = kChanAll;  // channel bits and keep-luminosity

  // Leaves every pixel's colour as it is (before any chroma key).
  bool neutral() const {
    return transparency == 0 && brightness == 100 && contrast == 100 && color == 100 &&
           sharpness == 100 && (chans & kChanAll) == kChanAll;
  }
};

struct DrawPlan {
  SourceView src;
  uint8_t* dst = nullptr;
  uint32_t dstBpp = 4;
  size_t dstRowBytes = 0;
  JobRect rect{};                 // final destination rectangle (exclusive ends)
  uint32_t rowBegin = 0, rowEnd = 0;  // destination rows drawn by this call
  uint32_t stepX = 256, stepY = 256;
  uint32_t xStart = 0, yStart = 0;    // 8.8 source position of the rectangle's corner
  bool mirrorX = false, mirrorY = false;
  uint32_t method = kMethodNearest;
  int boxWidth = 1, boxHeight = 1;
  JobRect crop{};
  const ChromaKey* key = nullptr;  // null: no chroma key
  PixelAdjust adjust;

  // The plain copy: nearest, nothing to adjust, all channels.
  bool fastCopy() const {
    return method == kMethodNearest && key == nullptr && adjust.neutral();
  }
  uint8_t* dstPixel(uint32_t x, uint32_t y) const {
    return dst + y * dstRowBytes + static_cast<size_t>(x) * dstBpp;
  }
};

// Draws the plan's rows with the plain per-pixel implementation.
void DrawReference(const DrawPlan& plan);
// Draws the plan's rows with tables and specialised loops; byte for byte the
// same result as DrawReference.
void DrawFast(const DrawPlan& plan);

}  // namespace vl
