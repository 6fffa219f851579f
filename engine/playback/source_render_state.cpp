#include "engine/playback/source_render_state.h"

#include <array>
#include <memory>

#include "engine/playback/playback_context.h"
#include "engine/render/text/source_title.h"
#include "engine/script/script_parser.h"

namespace vl {
namespace {

std::array<SourceRenderState, kMaxScriptSources>& States() {
  return *PlaybackCtx().sourceRender;
}

}  // namespace

SourceRenderState* SourceRender(int index) {
  if (index < 0 || index >= kMaxScriptSources) return nullptr;
  return &States()[size_t(index)];
}

void ResetSourceRenderStates() { States().fill(SourceRenderState{}); }

const TextBitmap* SourceTitleBitmap(int index) {
  const ScriptSource* s = GetScriptSource(index);
  SourceRenderState* r = SourceRender(index);
  if (!s || !r || !s->hasTitle) return nullptr;
  const CaptionStyle caption = ScriptCaptionStyle();
  const int size = CaptionSizeFor(caption.size, ScriptOutputHeight());
  if (r->titleText != s->titleText || r->titleFont != caption.font || r->titleSize != size) {
    r->title = TextBitmap{};
    r->hasTitle = MakeTextBitmap(caption.font, size, s->titleText.c_str(), false, &r->title,
                                 nullptr, nullptr, 0) == 0;
    r->titleText = s->titleText;
    r->titleFont = caption.font;
    r->titleSize = size;
  }
  return r->hasTitle ? &r->title : nullptr;
}

}  // namespace vl
