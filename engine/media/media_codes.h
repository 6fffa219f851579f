// The result codes every media handler row, reader and writer shares. They
// cross the backends' C boundary as plain integers, so they stay an int
// enum; a handler's own failures are its other negative codes.
#pragma once

namespace vl {

enum MediaCode : int {
  kMediaOk = 0,
  // A frame or audio request that finds nothing at that time (not an error:
  // the source shows nothing there).
  kMediaNothingThere = -99,
  // An open that no handler could serve.
  kMediaNoHandler = -99,
  // A create that the user cancelled when asked for its options.
  kMediaCancelled = -99,
};

}  // namespace vl
