// The script layer's slice of the engine context: the open-file table, the
// built script's revision, and the parser and effects of the script being
// rendered.
#pragma once

#include "engine/media/media_context.h"
#include "engine/script/script_builder_state.h"
#include "engine/script/script_effects_state.h"
#include "engine/script/script_files_state.h"
#include "engine/script/script_state.h"

namespace vl {

struct ScriptContext : MediaContext {
  ScriptFilesState files;
  ScriptBuilderState builder;
  ScriptState parser;
  ScriptEffectsState effects;
};

inline ScriptContext& ScriptCtx() { return static_cast<ScriptContext&>(PlatformCtx()); }

}  // namespace vl
