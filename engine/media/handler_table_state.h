// The state behind handler_table.h: one row of operations per handler kind.
#pragma once

#include <array>
#include <atomic>

#include "engine/media/handler_table.h"

namespace vl {

struct HandlerTableState {
  // Starts with the built-in rows (handler_table.cpp).
  HandlerTableState();

  // Read by the render threads while a render may start the media layer
  // (and register rows) again, so each row is swapped whole.
  std::array<std::atomic<const MediaHandlerOps*>, kMediaHandlerKinds> rows{};
};

}  // namespace vl
