#include "engine/core/project_settings.h"

#include <cstring>

#include "engine/api/velmora.h"
#include "engine/core/model_tables.h"

namespace vl {
namespace {

// The byte of a setting 2 to 11 within the block; setting 1 is the 32-bit
// caption colour at its start.
uint8_t* SettingByte(ProjectSettings& settings, int number) {
  if (number < 2 || number > kProjectSettingCount) return nullptr;
  return reinterpret_cast<uint8_t*>(&settings) + offsetof(ProjectSettings, captionFont) +
         (number - 2);
}

}  // namespace

ProjectSettings DefaultProjectSettings() {
  ProjectSettings s;
  std::memset(&s, 0, sizeof s);
  s.captionColor = 0xFFFFFF;
  s.captionFont = 0;
  s.captionSize = 99;  // automatic
  s.captionMargin = 25;
  s.leaderFont = 0;
  s.leaderArrowFlash = 20;
  s.fadeLength = 30;
  s.zoomLength = 20;
  s.spinLength = 20;
  s.flashLength = 24;
  s.lapTimerHold = 30;
  return s;
}

void SetDefaultProjectSettings() { Model().settings = DefaultProjectSettings(); }

}  // namespace vl

using namespace vl;

// The settings are read at render time, so changing one leaves the built
// script current.
extern "C" VL_API int PrefsGet(int number) {
  ProjectSettings& settings = Model().settings;
  if (number == 1) return int(settings.captionColor);
  uint8_t* byte = SettingByte(settings, number);
  return byte ? *byte : -1;
}

extern "C" VL_API int PrefsSet(int number, int value) {
  ProjectSettings& settings = Model().settings;
  if (number == 1) {
    settings.captionColor = uint32_t(value);
    return 0;
  }
  uint8_t* byte = SettingByte(settings, number);
  if (!byte) return -1;
  *byte = uint8_t(value);
  return 0;
}
