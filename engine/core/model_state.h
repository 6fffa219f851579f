// The state behind model_tables.h: the two copies of the project model and
// its revision.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/model_tables.h"

namespace vl {

struct ModelState {
  // The tables are plain records, so zeroed memory is an empty model.
  static_assert(std::is_trivially_default_constructible_v<ModelTables> &&
                std::is_trivially_destructible_v<ModelTables>);

  // About 29 MB per copy, almost all of it in the event table. Zeroed pages
  // straight from the system (calloc), so that only the pages touched cost
  // memory and a fresh context is cheap.
  struct FreeTables {
    void operator()(ModelTables* tables) const { std::free(tables); }
  };
  static ModelTables* ZeroedCopies() {
    void* memory = std::calloc(2, sizeof(ModelTables));
    if (!memory) throw std::bad_alloc();
    return static_cast<ModelTables*>(memory);
  }

  // Edited and switched on the front end's thread only (the render thread
  // reads the script built from the model, never the tables).
  std::unique_ptr<ModelTables[], FreeTables> copies{ZeroedCopies()};
  int current = 0;  // index of the copy edits go to
  // Bumped by every change; read by any thread.
  std::atomic<uint32_t> revision{0};
};

}  // namespace vl
