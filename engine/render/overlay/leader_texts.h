// The three texts a leaderboard position shows (rank, car number, name) as
// text bitmaps, and the record's cache of them. Setting text is most of a
// frame's work, and the standings change only at events, so each
// position's texts are kept until its number, its name or the font change.
#pragma once

#include <array>

#include "engine/leaderboard/leader_source.h"
#include "engine/render/text/text_bitmap.h"

namespace vl {

struct LeaderPositionTexts {
  TextBitmap rank;    // the rank (position + 1), condensed
  TextBitmap number;  // condensed when too wide for the box
  TextBitmap name;    // condensed when too wide for the picture
};

// Sets position `position`'s texts in font family `font` at its normal size
// (the rank only when withRank). A text that could not be made is left
// empty (no rows) and draws nothing. False when any could not be made.
bool MakeLeaderTexts(const LeaderOptions& options, int position, int font, bool withRank,
                     LeaderPositionTexts* out);

// Lives in LeaderData::texts, under the record's lock.
struct LeaderTextCache {
  struct Entry {
    bool valid = false;
    int font = -1;
    char num[sizeof(LeaderOptions::Num[0])] = {};
    char name[sizeof(LeaderOptions::Name[0])] = {};
    LeaderPositionTexts texts;  // the rank always made: ShowRank may change
  };
  std::array<Entry, kLeaderMaxRows> entries;
};

// Position `position`'s texts, made again when its number, name or the font
// differ from those they were made from. Gives what MakeLeaderTexts gives.
const LeaderPositionTexts& LeaderCachedTexts(LeaderTextCache& cache, const LeaderOptions& options,
                                             int position, int font);

}  // namespace vl
