// The engine context: the one object that owns every piece of the engine's
// mutable state, each layer's in that layer's slice (see
// engine/platform/engine_context_base.h for the chain). Start from here to
// find any state: the slices name their subsystems' state structs, and each
// struct says which thread owns which field or which lock guards it.
//
// The process's context is made when the library loads (EngineLoad) and
// destroyed when it unloads (EngineUnload). Each test that uses engine
// state runs on a fresh one (ScopedEngineContext), sharing the process's
// run files, instead of resetting state by hand.
#pragma once

#include <memory>

#include "engine/playback/playback_context.h"
#include "engine/session/session_state.h"

namespace vl {

struct EngineContext : PlaybackContext {
  SessionState session;
};

inline EngineContext& EngineCtx() { return static_cast<EngineContext&>(PlatformCtx()); }

// Makes a fresh context, loaded as EngineLoad loads one (hooks installed,
// executable path known), current while it lives, then puts the previous
// context back. Neither context may be started (InitVL without EndVL) when
// they are swapped: the threads of a started engine read the current
// context, so the swap stops the process instead.
class ScopedEngineContext {
 public:
  // The engine's files in the fresh context.
  enum class RunFiles {
    // None yet, as in a process whose engine never started.
    kNone,
    // The previous context's: the same instance ID, run log (one file,
    // written through a descriptor of its own) and script path. They stay
    // the previous context's: InitVL in the fresh one makes no others, and
    // its end removes nothing.
    kShared,
  };

  explicit ScopedEngineContext(RunFiles files = RunFiles::kNone);
  ~ScopedEngineContext();
  ScopedEngineContext(const ScopedEngineContext&) = delete;
  ScopedEngineContext& operator=(const ScopedEngineContext&) = delete;

  EngineContext& context() { return *fresh_; }

 private:
  std::unique_ptr<EngineContext> fresh_;
  PlatformContext* previous_;
};

}  // namespace vl
