// The timeline action names a user types after --event, and their numbers
// in the model.
#pragma once

#include <string_view>

namespace vlcli {

// The action type of a name, compared without regard to ASCII case
// ("FlashOn" is accepted for Flash); -1 when the name is unknown.
int ActionTypeFromName(std::string_view name);

// The name of an action type, or nullptr.
const char* ActionNameOfType(int type);

// True for actions that act on one source; EndVideo and JumpToNextEvent
// belong to the timeline, and DisableOtherSources may name a source to keep.
bool ActionNeedsSource(int type);

// Every name, comma separated, for messages and help.
const char* ActionNameList();

}  // namespace vlcli
