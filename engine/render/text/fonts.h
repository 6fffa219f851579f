// The built-in glyph fonts: six strips of the 94 printable ASCII characters,
// numbered family * 3 + size (family 0 Standard, 1 Comic; size 0 normal,
// 1 small, 2 large).
#pragma once

#include <cstdint>
#include <array>
#include <vector>

#include "engine/render/text/font_data.h"

namespace vl {

constexpr int kGlyphCount = 94;  // '!' (33) to '~' (126)

struct FontRecord {
  std::vector<uint8_t> strip;  // one byte per pixel, 0 = ink, rows bottom-up
  int rowLength = 0;           // strip width rounded up to 4
  int width = 0, height = 0;
  // First and last strip column of each glyph; last < first for a glyph the
  // strip does not hold.
  int first[kGlyphCount] = {};
  int last[kGlyphCount] = {};
};

// Finds each glyph's first and last column: glyphs are runs of inked
// columns; the double quote (glyph 1) is two runs one blank column apart.
// Never reads past the strip's last column.
void BuildGlyphIndex(FontRecord& font, const uint8_t* strip, int width, int height);

// Builds the six fonts (idempotent); ForgetFonts releases them.
void SetupFonts();
void ForgetFonts();
int FontCount();
// The font record, or null when there is no such font.
const FontRecord* GetFont(int font);

// The glyph fonts built at engine start (count 0 until then and after the
// engine stops). Written by the engine's start and stop only.
struct FontsState {
  std::array<FontRecord, kFontCount> records;
  int count = 0;
};

}  // namespace vl
