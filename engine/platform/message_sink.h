// Where the messages meant for the user go: the front end's sink, or, with
// none registered, one line on stderr.
#pragma once

#include "engine/api/velmora.h"

namespace vl {

// Hands a message to the registered sink and returns its result; without a
// sink writes it to stderr with WriteStderrLine and returns 0.
int ShowUserMessage(int level, const char* caption, const char* text);

// Writes "velmora: <caption> <text>" as one line to stderr, with control
// characters of the (caller's) text shown as escapes so that it can neither
// break the line nor drive the terminal.
void WriteStderrLine(const char* caption, const char* text);

}  // namespace vl
