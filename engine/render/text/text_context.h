// The text slice of the engine context: the glyph fonts.
#pragma once

#include "engine/render/compose/compose_context.h"
#include "engine/render/text/fonts.h"

namespace vl {

struct TextContext : ComposeContext {
  FontsState fonts;
};

inline TextContext& TextCtx() { return static_cast<TextContext&>(PlatformCtx()); }

}  // namespace vl
