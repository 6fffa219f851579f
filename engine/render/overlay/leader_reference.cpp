#include "engine/render/overlay/leader_reference.h"

#include "engine/render/overlay/leader_layout.h"
#include "engine/render/overlay/leader_texts.h"

namespace vl {
namespace {

// What one shown position paints, settled on its slot's first row.
struct ShownPosition {
  LeaderPositionTexts texts;
  int rankIndent = 0, numberIndent = 0;
  bool arrow = false;
  uint32_t box = 0, number = 0;
};

// Text bitmap rows run bottom-up and texts hang from the slot's top, so
// slot row r reads bitmap row height - 1 - r; anything outside is empty.
bool Ink(const TextBitmap& text, int row, int column) {
  const int textRow = text.height - 1 - row;
  if (textRow < 0 || textRow >= text.height || column < 0 || column >= text.rowLength) return false;
  return text.pixels[size_t(textRow) * size_t(text.rowLength) + size_t(column)] != 0;
}

uint32_t SlotPixel(const LeaderOptions& options, const ShownPosition& shown, uint32_t background,
                   int x, int r) {
  if (x >= kLeaderRankLeft && x <= kLeaderRankTextRight) {
    const int j = x - kLeaderRankLeft;
    if (shown.arrow)
      return x <= kLeaderRankRight && kLeaderArrowIcon[r][j] == '#' ? LeaderPixel(options.UpArrowColor)
                                                                     : background;
    if (options.ShowRank && Ink(shown.texts.rank, r, j - shown.rankIndent))
      return LeaderPixel(options.RankColor);
    return background;
  }
  if (x >= kLeaderBoxLeft && x <= kLeaderBoxRight)
    return Ink(shown.texts.number, r, x - kLeaderBoxLeft - shown.numberIndent) ? shown.number
                                                                               : shown.box;
  if (x >= kLeaderNameLeft && x <= kLeaderNameRight)
    return Ink(shown.texts.name, r, x - kLeaderNameLeft) ? LeaderPixel(options.NameColor)
                                                         : background;
  return background;
}

}  // namespace

int LeaderDrawReference(LeaderData& data, float time) {
  if (data.frame.size() < kLeaderPictureBytes) return -1;
  const LeaderOptions& options = data.options;
  const uint32_t background = LeaderBackground(options);
  LeaderNoteChange(data, time);
  const bool arrowLit = LeaderArrowLit(data, time);
  ShownPosition shown;
  for (int y = 0; y < kLeaderSide; ++y) {
    uint8_t* line = data.frame.data() + size_t(y) * kLeaderSide * 4;
    int slot = 0, r = 0, position = -1;
    if (LeaderSlotRow(y, &slot, &r)) position = LeaderSlotPosition(options, slot);
    if (position >= 0 && r == 0) {
      MakeLeaderTexts(options, position, data.font, options.ShowRank != 0, &shown.texts);
      shown.rankIndent = LeaderRankIndent(position + 1, shown.texts.rank.textWidth);
      shown.numberIndent = LeaderNumberIndent(shown.texts.number.textWidth);
      shown.arrow = arrowLit && options.IconOpt[position] == 1;
      shown.box = LeaderPixel(options.CarColor[position]);
      shown.number = LeaderPixel(options.NumColor[position]);
    }
    for (int x = 0; x < kLeaderSide; ++x)
      PutLeaderPixel(line + size_t(x) * 4,
                     position >= 0 ? SlotPixel(options, shown, background, x, r) : background);
  }
  return 0;
}

}  // namespace vl
