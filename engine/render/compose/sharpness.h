// Sharpness: the share of detailed pixels in a picture, and the sharpness
// value a job's setting stands for.
#pragma once

#include <cstdint>

#include "engine/render/compose/source_view.h"

namespace vl {

// Per-mille share of pixels where some channel differs from the mean of its
// eight neighbours by more than 4. 1000 for pictures narrower or lower than 3.
int MeasureBitmapSharpness(const SourceView& src);
int MeasureBitmapSharpness(const uint8_t* bits, uint32_t bytesPerPixel, int width, int height);

// The sharpness value v for a setting s (100 = unchanged, below blurs, above
// sharpens). Settings above 200 sharpen by how soft the picture measures.
int SharpnessValue(uint8_t setting, const SourceView& src);
// The automatic part: the value for a setting of 201..255 and a measure.
int AutoSharpnessValue(uint8_t setting, int measure);

}  // namespace vl
