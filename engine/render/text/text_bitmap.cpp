#include "engine/render/text/text_bitmap.h"

#include <algorithm>
#include <new>

#include "engine/core/runlog.h"
#include "engine/render/text/fonts.h"

namespace vl {
namespace {

constexpr int kMeasureLimit = 9999;

// Sets the text into pixels (null: measure only) of rowLength columns.
// Returns the text width.
int SetText(const FontRecord& font, const char* text, bool condensed, uint8_t* pixels,
            int rowLength) {
  const int gap = condensed ? 1 : 2;
  int x = 0, lastWritten = -1;
  for (const char* p = text; *p != '\0' && x < rowLength; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch < 33 || ch > 126) {
      x += 2 * gap;
    } else {
      const int glyph = ch - 33;
      for (int col = font.first[glyph]; col <= font.last[glyph] && x < rowLength; ++col, ++x) {
        lastWritten = x;
        if (pixels == nullptr) continue;
        for (int y = 0; y < font.height; ++y)
          if (font.strip[static_cast<size_t>(y) * font.rowLength + col] == 0)
            pixels[static_cast<size_t>(y) * rowLength + x] = 0xFF;
      }
    }
    x += gap;
  }
  return lastWritten + 1 > 0 ? lastWritten + 1 : 1;
}

}  // namespace

int MakeTextBitmap(int family, int size, const char* text, bool condensed, TextBitmap* out,
                   int* height, int* textWidth, int maxWidth) {
  if (family < 0 || family > 1 || size < 0 || size > 2) return -1;
  const FontRecord* font = GetFont(family * 3 + size);
  if (font == nullptr) return -1;
  if (text == nullptr) text = "";
  if (height) *height = font->height;
  if (out == nullptr) {
    const int width = SetText(*font, text, condensed, nullptr,
                              maxWidth > 0 ? maxWidth : kMeasureLimit);
    if (textWidth) *textWidth = width;
    return 0;
  }
  int width = maxWidth;
  if (width <= 0) {
    int measured = 0;
    if (MakeTextBitmap(family, size, text, condensed, nullptr, nullptr, &measured,
                       kMeasureLimit) != 0)
      return -99;
    width = measured;
  }
  try {
    out->pixels.assign(static_cast<size_t>(width) * font->height, 0);
  } catch (const std::bad_alloc&) {
    LogMessage(VL_LOG_FILE, "Unable to allocate memory for text bitmap!");
    return -2;
  }
  out->rowLength = width;
  out->height = font->height;
  out->textWidth = SetText(*font, text, condensed, out->pixels.data(), width);
  if (textWidth) *textWidth = out->textWidth;
  return 0;
}

void PutColourPixel(uint8_t* pixel, int bytesPerPixel, uint32_t colour) {
  pixel[0] = static_cast<uint8_t>(colour >> 16);
  pixel[1] = static_cast<uint8_t>(colour >> 8);
  pixel[2] = static_cast<uint8_t>(colour);
  if (bytesPerPixel == 4) pixel[3] = 255;
}

int DrawTextOnFrame(uint8_t* frame, int frameWidth, int frameHeight, int bytesPerPixel, int x,
                    int row, const char* text, int size, uint32_t colour, int alignment,
                    int condenseWidth) {
  bool condensed = condenseWidth == 1;
  if (condenseWidth > 1) {
    int measured = 0;
    if (MakeTextBitmap(0, size, text, false, nullptr, nullptr, &measured, 0) != 0) return -1;
    condensed = measured >= condenseWidth;
  }
  TextBitmap bitmap;
  if (MakeTextBitmap(0, size, text, condensed, &bitmap, nullptr, nullptr, 0) != 0) return -2;
  if (frame == nullptr || frameWidth <= 0 || frameHeight <= 0) return 0;
  const int bpp = bytesPerPixel == 4 ? 4 : 3;
  if (alignment == kAlignCentre) x = std::max(x - bitmap.textWidth / 2, 0);
  if (alignment == kAlignRight) x = std::max(x - bitmap.textWidth, 0);
  for (int k = 0; k < bitmap.height && row + k < frameHeight; ++k) {
    if (row + k < 0) continue;
    const uint8_t* src = bitmap.pixels.data() + static_cast<size_t>(k) * bitmap.rowLength;
    uint8_t* line = frame + static_cast<size_t>(row + k) * frameWidth * bpp;
    // Columns left of the frame are clipped: a negative x never writes
    // before the row.
    for (int j = std::max(0, -x); j < bitmap.textWidth && x + j < frameWidth; ++j)
      if (src[j]) PutColourPixel(line + static_cast<size_t>(x + j) * bpp, bpp, colour);
  }
  return 0;
}

}  // namespace vl
