// The state behind message_sink.h: the front end's sink for the messages
// meant for the user.
#pragma once

#include <mutex>

#include "engine/api/velmora.h"

namespace vl {

struct MessageSinkState {
  // Protected by mutex: set by SetMessageSink on the front end's thread,
  // read by any thread that shows a message.
  std::mutex mutex;
  VlMessageSink sink = nullptr;
  void* sinkContext = nullptr;
};

}  // namespace vl
