// The render script: the whole project (positions, sources with all their
// settings, and the timeline events in time order) as text, written to the
// private script file before every preview and render. Rendering reads only
// the script, never the model.
#pragma once

#include "engine/platform/text_sink.h"

namespace vl {

// Writes the script text into sink. Returns false when some source was
// left out (its file is missing or unsupported, or one of its texts holds a
// control character); each is reported. Never changes the model.
bool WriteScriptText(TextSink& sink);

// Writes the script file when the model changed since the last complete
// script: 0 written or already current; -1 a render is running; -2 there
// are no positions; -4 the file could not be created or written (nothing
// of it is left behind).
int BuildScript();

// Whether the script file matches the model; building sets it, every model
// change clears it.
bool ScriptIsCurrent();

}  // namespace vl
