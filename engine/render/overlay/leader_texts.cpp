#include "engine/render/overlay/leader_texts.h"

#include <cstring>
#include <string>

#include "engine/render/overlay/leader_layout.h"

namespace vl {
namespace {

constexpr int kNormalSize = 0;

// Sets text into bitmap, `columns` wide; on failure the bitmap is emptied.
bool SetText(int font, const std::string& text, bool condensed, int columns, TextBitmap* bitmap) {
  if (MakeTextBitmap(font, kNormalSize, text.c_str(), condensed, bitmap, nullptr, nullptr,
                     columns) == 0)
    return true;
  *bitmap = TextBitmap();
  return false;
}

// Normal spacing, or condensed when that comes out wider than `fits`.
bool SetFitted(int font, const std::string& text, int columns, int fits, TextBitmap* bitmap) {
  if (!SetText(font, text, false, columns, bitmap)) return false;
  if (bitmap->textWidth <= fits) return true;
  return SetText(font, text, true, columns, bitmap);
}

}  // namespace

bool MakeLeaderTexts(const LeaderOptions& options, int position, int font, bool withRank,
                     LeaderPositionTexts* out) {
  const char(&num)[sizeof options.Num[0]] = options.Num[position];
  const char(&name)[sizeof options.Name[0]] = options.Name[position];
  bool made = true;
  if (withRank)
    made &= SetText(font, std::to_string(position + 1), true, kLeaderRankColumns, &out->rank);
  else
    out->rank = TextBitmap();
  made &= SetFitted(font, std::string(num, LeaderFieldLength(num)), kLeaderNumberColumns,
                    kLeaderNumberFits, &out->number);
  made &= SetFitted(font, std::string(name, LeaderFieldLength(name)), kLeaderNameColumns,
                    kLeaderNameFits, &out->name);
  return made;
}

const LeaderPositionTexts& LeaderCachedTexts(LeaderTextCache& cache, const LeaderOptions& options,
                                             int position, int font) {
  LeaderTextCache::Entry& entry = cache.entries[size_t(position)];
  const bool current = entry.valid && entry.font == font &&
                       std::memcmp(entry.num, options.Num[position], sizeof entry.num) == 0 &&
                       std::memcmp(entry.name, options.Name[position], sizeof entry.name) == 0;
  if (!current) {
    // A text that failed (out of memory, fonts not built yet) is tried
    // again at the next frame rather than kept empty.
    entry.valid = MakeLeaderTexts(options, position, font, true, &entry.texts);
    entry.font = font;
    std::memcpy(entry.num, options.Num[position], sizeof entry.num);
    std::memcpy(entry.name, options.Name[position], sizeof entry.name);
  }
  return entry.texts;
}

}  // namespace vl
