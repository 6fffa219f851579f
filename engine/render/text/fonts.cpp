#include "engine/render/text/fonts.h"

#include <array>
#include <cstddef>

#include "engine/render/text/text_context.h"

namespace vl {
namespace {

FontsState& Fonts() { return TextCtx().fonts; }

bool ColumnBlank(const uint8_t* strip, int rowLength, int height, int x) {
  for (int y = 0; y < height; ++y)
    if (strip[static_cast<size_t>(y) * rowLength + x] == 0) return false;
  return true;
}

}  // namespace

void BuildGlyphIndex(FontRecord& font, const uint8_t* strip, int width, int height) {
  const int rowLength = (width + 3) / 4 * 4;
  for (int i = 0; i < kGlyphCount; ++i) {
    font.first[i] = 0;
    font.last[i] = -1;
  }
  int x = 0;
  for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
    while (x < width && ColumnBlank(strip, rowLength, height, x)) ++x;
    if (x >= width) break;
    font.first[glyph] = x;
    bool gapAllowed = glyph == 1;  // the double quote's two strokes
    while (x < width) {
      if (ColumnBlank(strip, rowLength, height, x)) {
        if (!gapAllowed) break;
        gapAllowed = false;
      }
      ++x;
    }
    font.last[glyph] = x - 1;  // the column before the blank one, or the last column
  }
}

void SetupFonts() {
  if (Fonts().count == kFontCount) return;
  for (int f = 0; f < kFontCount; ++f) {
    const PackedStrip& packed = kPackedStrips[f];
    FontRecord& font = Fonts().records[f];
    font.width = packed.width;
    font.height = packed.height;
    font.rowLength = (packed.width + 3) / 4 * 4;
    font.strip.assign(static_cast<size_t>(font.rowLength) * packed.height, 255);
    const int packedRow = (packed.width + 7) / 8;
    for (int y = 0; y < packed.height; ++y)
      for (int x = 0; x < packed.width; ++x)
        if (packed.bits[y * packedRow + x / 8] & (0x80 >> (x % 8)))
          font.strip[static_cast<size_t>(y) * font.rowLength + x] = 0;
    BuildGlyphIndex(font, font.strip.data(), packed.width, packed.height);
  }
  Fonts().count = kFontCount;
}

void ForgetFonts() {
  Fonts().count = 0;
  for (FontRecord& font : Fonts().records) font = FontRecord();
}

int FontCount() { return Fonts().count; }

const FontRecord* GetFont(int font) {
  if (font < 0 || font >= Fonts().count) return nullptr;
  return &Fonts().records[font];
}

}  // namespace vl
