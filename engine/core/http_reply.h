// Checking a server's raw HTTP reply and keeping only its body. The reply
// comes from the network, so every read stays within its length and its
// status code is read only when it is exactly three digits.
#pragma once

#include <string>

namespace vl {

// Checks reply (status line "HTTP/x.y NNN", code 200, a header that ends in
// CR LF CR LF, LF CR LF CR, LF LF or CR CR, whichever comes first, and a
// body after it) and leaves only the body in it. Returns the body's length,
// or 0 when the reply is unusable: logged at level 0, a status other than
// 200 as a trace only.
int RemoveHTTPReplyHeader(std::string& reply);

}  // namespace vl
