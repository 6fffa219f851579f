// Knobs of the module that its tests turn; nothing else calls them.
#pragma once

namespace vl::ds {

// How long a frame fetch waits for its decode before it gives up (4000 ms
// unless changed). Returns the previous value.
int SetFrameDeadlineMs(int ms);

}  // namespace vl::ds
