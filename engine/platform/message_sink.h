// Where the messages meant for the user go: the front end's sink, or, with
// none registered, one line on stderr.
#pragma once

#include "engine/api/velmora.h"

namespace vl {

// Hands a message to the registered sink and returns its result; without a
// sink writes "velmora: <caption>: <text>" to stderr and returns 0.
int ShowUserMessage(int level, const char* caption, const char* text);

}  // namespace vl
