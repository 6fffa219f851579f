// The fast drawing: the whole picture is filled with the background row by
// row, then each shown slot paints its bands and the ink of its cached
// texts. leader_reference.cpp decides pixel by pixel instead, and the tests
// hold the two to the same bytes.
#include "engine/render/overlay/leader_render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "engine/render/overlay/leader_layout.h"
#include "engine/render/overlay/leader_texts.h"

namespace vl {
namespace {

constexpr size_t kRowBytes = size_t(kLeaderSide) * 4;

struct SlotColours {
  uint32_t background, box, number, name, rank, arrow;
};

void FillBackground(uint8_t* frame, uint32_t background) {
  std::array<uint8_t, kRowBytes> row;
  for (size_t x = 0; x < kRowBytes; x += 4) PutLeaderPixel(&row[x], background);
  for (int y = 0; y < kLeaderSide; ++y)
    std::memcpy(frame + size_t(y) * kRowBytes, row.data(), kRowBytes);
}

void FillColumns(uint8_t* line, int first, int last, uint32_t pixel) {
  for (int x = first; x <= last; ++x) PutLeaderPixel(line + size_t(x) * 4, pixel);
}

// The ink of text row `row` (0 at the top) from column `left` on, no further
// than column `right`.
void PaintInk(uint8_t* line, int left, int right, const TextBitmap& text, int row, uint32_t pixel) {
  const int textRow = text.height - 1 - row;
  if (textRow < 0 || textRow >= text.height) return;
  const uint8_t* ink = text.pixels.data() + size_t(textRow) * size_t(text.rowLength);
  const int columns = std::min({text.textWidth, text.rowLength, right - left + 1});
  for (int j = 0; j < columns; ++j)
    if (ink[j]) PutLeaderPixel(line + size_t(left + j) * 4, pixel);
}

void PaintSlot(uint8_t* frame, int slot, const LeaderOptions& options,
               const LeaderPositionTexts& texts, int position, bool arrow,
               const SlotColours& colours) {
  const int rankIndent = LeaderRankIndent(position + 1, texts.rank.textWidth);
  const int numberIndent = LeaderNumberIndent(texts.number.textWidth);
  for (int r = 0; r < kLeaderSlotRows; ++r) {
    uint8_t* line = frame + size_t(kLeaderSlotTop + slot * kLeaderSlotPitch + r) * kRowBytes;
    if (arrow) {
      const char* icon = kLeaderArrowIcon[r];
      for (int j = 0; j < kLeaderSlotRows; ++j)
        if (icon[j] == '#') PutLeaderPixel(line + size_t(kLeaderRankLeft + j) * 4, colours.arrow);
    } else if (options.ShowRank) {
      PaintInk(line, kLeaderRankLeft + rankIndent, kLeaderRankTextRight, texts.rank, r, colours.rank);
    }
    FillColumns(line, kLeaderBoxLeft, kLeaderBoxRight, colours.box);
    PaintInk(line, kLeaderBoxLeft + numberIndent, kLeaderBoxRight, texts.number, r, colours.number);
    PaintInk(line, kLeaderNameLeft, kLeaderNameRight, texts.name, r, colours.name);
  }
}

}  // namespace

int LeaderDraw(LeaderData& data, float time) {
  if (data.frame.size() < kLeaderPictureBytes) return -1;
  if (!data.texts) {
    try {
      data.texts = std::make_shared<LeaderTextCache>();
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  const LeaderOptions& options = data.options;
  uint8_t* frame = data.frame.data();
  SlotColours colours{};
  colours.background = LeaderBackground(options);
  LeaderNoteChange(data, time);
  const bool arrowLit = LeaderArrowLit(data, time);
  colours.rank = LeaderPixel(options.RankColor);
  colours.name = LeaderPixel(options.NameColor);
  colours.arrow = LeaderPixel(options.UpArrowColor);

  FillBackground(frame, colours.background);
  for (int slot = 0; slot < kLeaderSlotCount; ++slot) {
    const int position = LeaderSlotPosition(options, slot);
    if (position < 0) continue;
    const LeaderPositionTexts& texts = LeaderCachedTexts(*data.texts, options, position, data.font);
    colours.box = LeaderPixel(options.CarColor[position]);
    colours.number = LeaderPixel(options.NumColor[position]);
    const bool arrow = arrowLit && options.IconOpt[position] == 1;
    PaintSlot(frame, slot, options, texts, position, arrow, colours);
  }
  return 0;
}

int LeaderDrawFrame(LeaderSlot* slot, float time) {
  if (!slot || !slot->state) return -1;
  std::lock_guard hold(slot->state->lock);
  return LeaderDraw(*slot->state, time);
}

}  // namespace vl
