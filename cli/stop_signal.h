// Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP) ask the render to
// stop. The handler only sets a flag; the program's loop sees it and stops
// the render through the engine, so nothing unsafe runs inside the signal
// handler. A reader that went away (SIGPIPE) must not end the program in
// the middle of a render: writes to it just fail.
#pragma once

namespace vlcli {

// Installs the stop handler for SIGINT, SIGTERM and SIGHUP and ignores
// SIGPIPE; false when that failed.
bool InstallStopSignals();

// True once a stop was asked for.
bool StopRequested();

// Forgets an earlier request (tests).
void ClearStopRequest();

}  // namespace vlcli
