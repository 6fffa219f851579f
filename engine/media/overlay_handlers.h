// The handler rows of the datalogger and leaderboard sources, which the
// media layer does not build in: files of those kinds open only once the
// engine has registered them, which it does when the library loads.
#pragma once

namespace vl {

// Registers the rows of kHandlerLogger and kHandlerLeader (again, if they
// were replaced).
void RegisterOverlayHandlers();

}  // namespace vl
