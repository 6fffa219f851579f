// Ctrl-C (SIGINT) and SIGTERM ask the render to stop. The handler only sets
// a flag; the program's loop sees it and stops the render through the
// engine, so nothing unsafe runs inside the signal handler.
#pragma once

namespace vlcli {

// Installs the handler for SIGINT and SIGTERM; false when that failed.
bool InstallStopSignals();

// True once a stop was asked for.
bool StopRequested();

// Forgets an earlier request (tests).
void ClearStopRequest();

}  // namespace vlcli
