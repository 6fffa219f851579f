// The project-wide settings block: caption look, leaderboard font and
// arrow time, lengths of the timed effects and the lap timer hold. Stored
// as these 16 bytes in project files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl {

struct ProjectSettings {
  uint32_t captionColor;  // red in the low byte
  uint8_t captionFont;    // 0 Standard, 1 Comic
  uint8_t captionSize;    // 0 Normal, 1 Small, 2 Large, 99 Automatic
  uint8_t captionMargin;
  uint8_t leaderFont;  // 0 Standard, 1 Comic
  uint8_t leaderArrowFlash;  // tenths of a second, from here on
  uint8_t fadeLength;
  uint8_t zoomLength;
  uint8_t spinLength;
  uint8_t flashLength;
  uint8_t lapTimerHold;
  uint8_t reserved[2];
};
static_assert(sizeof(ProjectSettings) == 16);
static_assert(offsetof(ProjectSettings, captionFont) == 4 &&
              offsetof(ProjectSettings, lapTimerHold) == 13);

inline constexpr int kProjectSettingCount = 11;

ProjectSettings DefaultProjectSettings();
// Sets the current model's settings to the defaults.
void SetDefaultProjectSettings();

}  // namespace vl
