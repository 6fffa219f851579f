#include "cli/action_names.h"

#include "cli/text_format.h"
#include "engine/api/velmora.h"

namespace vlcli {
namespace {

struct ActionName {
  const char* name;
  int type;
};

const ActionName kActions[] = {
    {"ChangeSettings", VL_ACTION_CHANGE_SETTINGS},
    {"EndVideo", VL_ACTION_END_VIDEO},
    {"FadeIn", VL_ACTION_FADE_IN},
    {"FadeOut", VL_ACTION_FADE_OUT},
    {"AudioFadeIn", VL_ACTION_AUDIO_FADE_IN},
    {"AudioFadeOut", VL_ACTION_AUDIO_FADE_OUT},
    {"Flash", VL_ACTION_FLASH},
    {"FlashOff", VL_ACTION_FLASH_OFF},
    {"SpinLeft", VL_ACTION_SPIN_LEFT},
    {"SpinRight", VL_ACTION_SPIN_RIGHT},
    {"ExpandFull", VL_ACTION_EXPAND_FULL},
    {"ZoomOut", VL_ACTION_ZOOM_OUT},
    {"ZoomIn", VL_ACTION_ZOOM_IN},
    {"LightsOn", VL_ACTION_LIGHTS_ON},
    {"LightsOff", VL_ACTION_LIGHTS_OFF},
    {"ColorIn", VL_ACTION_COLOR_IN},
    {"ColorOut", VL_ACTION_COLOR_OUT},
    {"DisableOtherSources", VL_ACTION_DISABLE_OTHER_SOURCES},
    {"JumpToNextEvent", VL_ACTION_JUMP_TO_NEXT_EVENT},
    // Users coming from the FlashOff pair expect this spelling.
    {"FlashOn", VL_ACTION_FLASH},
};

}  // namespace

int ActionTypeFromName(std::string_view name) {
  for (const ActionName& action : kActions)
    if (AsciiEqualsNoCase(name, action.name)) return action.type;
  return -1;
}

const char* ActionNameOfType(int type) {
  for (const ActionName& action : kActions)
    if (action.type == type) return action.name;
  return nullptr;
}

bool ActionNeedsSource(int type) {
  return type != VL_ACTION_END_VIDEO && type != VL_ACTION_JUMP_TO_NEXT_EVENT &&
         type != VL_ACTION_DISABLE_OTHER_SOURCES;
}

const char* ActionNameList() {
  return "EndVideo, FadeIn, FadeOut, AudioFadeIn, AudioFadeOut, Flash (or FlashOn), FlashOff, "
         "SpinLeft, SpinRight, ExpandFull, ZoomOut, ZoomIn, LightsOn, LightsOff, ColorIn, "
         "ColorOut, DisableOtherSources, JumpToNextEvent";
}

}  // namespace vlcli
