// A source's title, painted over its rectangle of the output frame after
// the source itself.
#pragma once

#include <cstdint>

#include "engine/render/compose/copy_job.h"
#include "engine/render/text/text_bitmap.h"

namespace vl {

enum : int { kTitleNone = 0, kTitleTop = 1, kTitleBottom = 2 };

struct TitleStyle {
  int showTitle = kTitleNone;  // 1 top, 2 bottom; anything else draws nothing
  int marginPerMille = 25;     // of the rectangle's height
  uint32_t colour = 0xFFFFFF;  // colour reference (red in the low byte)
};

// Paints title centred in the job's destination rectangle, at its top or
// bottom, clipped to the rectangle and the frame. Returns 0 (also when there
// is nothing to draw), -1 when there is no title bitmap, -2 when the job has
// no destination.
int DrawSourceTitle(const TextBitmap* title, const TitleStyle& style, const CopyVideoJob* job);

// The font size (0 normal, 1 small, 2 large) of titles: the project's own
// setting, or, when it is automatic (any other value), the one that suits
// the output height.
int CaptionSizeFor(int sizeSetting, int outputHeight);

}  // namespace vl
