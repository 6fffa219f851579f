// The root of the engine's state. Every piece of mutable engine state lives
// in one context object made by the session (EngineContext); each layer sees
// it as its own slice, a struct deriving from the slice of the layer below
// (PlatformContext <- CoreContext <- FormatsContext <- MediaContext <-
// ScriptContext <- RenderContext <- PlaybackContext <- EngineContext), so
// that no layer includes anything above it.
//
// The address of the current context is the one file-scope pointer the
// engine keeps. The session sets it when the library loads (and a test when
// it makes a fresh context); every thread of the engine - the caller's, the
// render thread, the copy workers, the audio thread - reads its state
// through it. It is never changed while the engine is started (between
// InitVL and EndVL): the session checks that.
#pragma once

#include "engine/platform/clock_state.h"
#include "engine/platform/message_sink_state.h"

namespace vl {

struct PlatformContext {
  PlatformContext() = default;
  PlatformContext(const PlatformContext&) = delete;
  PlatformContext& operator=(const PlatformContext&) = delete;
  virtual ~PlatformContext();

  MessageSinkState messageSink;
  ClockState clock;
};

// The current context, or null before the session loads the engine and
// after it unloads it.
PlatformContext* CurrentContextBase();
// Makes context (may be null) current. The session's business alone.
void SetCurrentContext(PlatformContext* context);

// The current context; stops the process with a message when there is none,
// since every caller needs a loaded engine.
PlatformContext& PlatformCtx();

}  // namespace vl
