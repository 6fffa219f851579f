#include "engine/render/text/source_title.h"

#include <algorithm>

namespace vl {

int DrawSourceTitle(const TextBitmap* title, const TitleStyle& style, const CopyVideoJob* job) {
  if (style.showTitle != kTitleTop && style.showTitle != kTitleBottom) return 0;
  if (title == nullptr || title->pixels.empty()) return -1;
  if (job == nullptr || job->DstBits == nullptr || job->DstWidth <= 0 || job->DstHeight <= 0)
    return -2;
  const int64_t frameW = job->DstWidth, frameH = job->DstHeight;
  const int bpp = job->DstBytesPerPixel == 4 ? 4 : 3;
  const int64_t left = std::min(job->DstX1, job->DstX2);
  const int64_t right = std::min<int64_t>(int64_t{std::max(job->DstX1, job->DstX2)} + 1, frameW);
  const int64_t lower = std::min(job->DstY1, job->DstY2);
  const int64_t upper = std::min<int64_t>(int64_t{std::max(job->DstY1, job->DstY2)} + 1, frameH);
  if (left >= right || lower >= upper) return 0;
  const int64_t height = upper - lower;

  const int64_t titleH = title->height;
  int64_t margin = int64_t{style.marginPerMille} * height / 1000;
  if (margin + titleH >= height) margin = 0;
  const int64_t offset = style.showTitle == kTitleTop ? height - titleH - margin : margin;
  const int64_t firstRow = lower + offset;
  const int64_t firstCol = left + (right - left) / 2 - title->textWidth / 2;
  const int64_t lastCol = std::min(firstCol + title->textWidth, right);

  for (int64_t k = 0; k < titleH && firstRow + k < upper; ++k) {
    const int64_t row = firstRow + k;
    if (row < lower) continue;
    const uint8_t* src = title->pixels.data() + k * title->rowLength;
    uint8_t* line = job->DstBits + row * frameW * bpp;
    const int64_t from = std::max(firstCol, left);
    const int64_t to = std::min(lastCol, firstCol + title->rowLength);
    for (int64_t col = from; col < to; ++col)
      if (src[col - firstCol]) PutColourPixel(line + col * bpp, bpp, style.colour);
  }
  return 0;
}

int CaptionSizeFor(int sizeSetting, int outputHeight) {
  if (sizeSetting >= 0 && sizeSetting <= 2) return sizeSetting;
  if (outputHeight < 360) return 1;   // small
  if (outputHeight <= 600) return 0;  // normal
  return 2;                           // large
}

}  // namespace vl
