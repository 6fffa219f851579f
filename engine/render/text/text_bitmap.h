// Text set in the built-in fonts: one byte per pixel text bitmaps, and text
// painted in one colour into a frame.
#pragma once

#include <cstdint>
#include <vector>

namespace vl {

// A text bitmap: rowLength x height bytes, 0xFF ink and 0 empty, rows
// bottom-up. textWidth is the column after the last ink column (1 when the
// text has no ink).
struct TextBitmap {
  std::vector<uint8_t> pixels;
  int rowLength = 0;
  int height = 0;
  int textWidth = 0;
};

// Sets text in font family (0 Standard, 1 Comic) and size (0 normal,
// 1 small, 2 large). With out null it only measures (height and textWidth).
// maxWidth 0 makes the bitmap as wide as the text. Returns 0; -1 bad family
// or size; -2 out of memory; -99 measuring failed.
int MakeTextBitmap(int family, int size, const char* text, bool condensed, TextBitmap* out,
                   int* height, int* textWidth, int maxWidth);

enum TextAlign { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// Paints text (Standard family) with its bottom row at frame row `row` and
// x as its left edge, centre or right edge. colour is red in bits 0-7,
// green 8-15, blue 16-23. condenseWidth: 0 normal spacing, 1 condensed, more
// condenses text that would be that wide or wider. Everything outside the
// frame is clipped. Returns 0; -1 measuring failed; -2 no text bitmap.
int DrawTextOnFrame(uint8_t* frame, int frameWidth, int frameHeight, int bytesPerPixel, int x,
                    int row, const char* text, int size, uint32_t colour, int alignment,
                    int condenseWidth);

// Writes a colour reference (red in the low byte) as a frame pixel.
void PutColourPixel(uint8_t* pixel, int bytesPerPixel, uint32_t colour);

}  // namespace vl
