// Where everything sits in a leaderboard picture and when the up arrow
// shows: the rules that the fast drawing and its reference share, so that
// the two differ only in how they paint.
//
// The picture is 200 x 200 BGRA with rows top-down. Ten slots of 16 drawn
// rows and 4 gap rows start at row 2; each slot shows one position as an
// arrow or rank, a coloured box with the car number, and the name.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/leaderboard/leader_source.h"

namespace vl {

inline constexpr int kLeaderSlotTop = 2;     // first drawn row of slot 0
inline constexpr int kLeaderSlotPitch = 20;  // 16 drawn rows and 4 gap rows
inline constexpr int kLeaderSlotRows = 16;
inline constexpr int kLeaderSlotCount = 10;

// Column bands, first and last column inclusive; the rest is background.
inline constexpr int kLeaderRankLeft = 4, kLeaderRankRight = 19;  // arrow or rank
// A two-digit rank is wider than its band in the Standard font: its last
// columns run on into the gap before the box rather than being cut ("10"
// would read "1C").
inline constexpr int kLeaderRankTextRight = 23;
inline constexpr int kLeaderBoxLeft = 24, kLeaderBoxRight = 48;   // car number on its colour
inline constexpr int kLeaderNameLeft = 52, kLeaderNameRight = kLeaderSide - 1;

// Text bitmaps are made this wide; a number or name set at normal spacing
// that comes out wider than its "fits" width is set condensed instead.
inline constexpr int kLeaderRankColumns = 20;
inline constexpr int kLeaderNumberColumns = 32;
inline constexpr int kLeaderNumberFits = 22;
inline constexpr int kLeaderNameColumns = 192;
inline constexpr int kLeaderNameFits = 146;

// The slot and the row inside it (0 at the slot's top) of picture row y;
// false for the margin and gap rows.
inline bool LeaderSlotRow(int y, int* slot, int* row) {
  if (y < kLeaderSlotTop || y >= kLeaderSide - kLeaderSlotTop) return false;
  const int s = (y - kLeaderSlotTop) / kLeaderSlotPitch;
  const int r = y - kLeaderSlotTop - s * kLeaderSlotPitch;
  if (r >= kLeaderSlotRows) return false;
  *slot = s;
  *row = r;
  return true;
}

// The bytes of a fixed-width text field up to its first zero; a full field
// needs none, so nothing past the field is read.
template <size_t N>
inline size_t LeaderFieldLength(const char (&field)[N]) {
  return strnlen(field, N);
}

// The 0-based position that slot s shows, or -1 when the slot is
// background: past DisplayCount, outside the 25 positions (DisplayStart 0
// would put position -1 in slot 0), or a position with neither number nor
// name.
inline int LeaderSlotPosition(const LeaderOptions& options, int slot) {
  if (slot < 0 || slot >= options.DisplayCount) return -1;
  const int position = int(options.DisplayStart) - 1 + slot;
  if (position < 0 || position >= kLeaderMaxRows) return -1;
  if (options.Num[position][0] == '\0' && options.Name[position][0] == '\0') return -1;
  return position;
}

// How far into the rank band a rank's text starts: one digit is centred,
// two-digit ranks start 1 or 0 columns in so that they fit.
inline int LeaderRankIndent(int rank, int textWidth) {
  if (rank >= 20) return 0;
  if (rank >= 10) return 1;
  const int indent = (kLeaderRankRight - kLeaderRankLeft + 1 - textWidth) / 2;
  return indent > 0 ? indent : 0;
}

// How far into the box the car number starts: centred, at least 0.
inline int LeaderNumberIndent(int textWidth) {
  const int indent = (kLeaderBoxRight - kLeaderBoxLeft + 1 - textWidth) / 2;
  return indent > 0 ? indent : 0;
}

// The up arrow, 16 x 16 in the rank band, top row first: a solid triangle.
inline constexpr const char* kLeaderArrowIcon[kLeaderSlotRows] = {
    "................",  //
    ".......##.......",  //
    "......####......",  //
    "......####......",  //
    ".....######.....",  //
    ".....######.....",  //
    "....########....",  //
    "....########....",  //
    "...##########...",  //
    "...##########...",  //
    "..############..",  //
    "..############..",  //
    ".##############.",  //
    ".##############.",  //
    "................",  //
    "................",  //
};

// A colour reference (red in the low byte) as a BGRA pixel with alpha 255,
// in the byte order of the picture read as one little-endian word.
inline uint32_t LeaderPixel(uint32_t colour) {
  return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu) | 0xFF000000u;
}

inline uint32_t LeaderBackground(const LeaderOptions& options) {
  return options.BackColor == 0xFFFFFFFFu ? 0u : LeaderPixel(options.BackColor);
}

inline void PutLeaderPixel(uint8_t* at, uint32_t pixel) { std::memcpy(at, &pixel, 4); }

// When new options were applied, compares them with those the last frame
// saw; a difference restarts the arrow's time from `time`.
void LeaderNoteChange(LeaderData& data, float time);

// Whether an up arrow (a position with IconOpt 1) shows at `time`: for the
// arrow's flash time after the last change, blinking on and off in fifths
// of it (on first) unless UpArrowOpt asks for a solid arrow.
bool LeaderArrowLit(const LeaderData& data, float time);

}  // namespace vl
