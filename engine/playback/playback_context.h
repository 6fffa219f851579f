// The playback layer's slice of the engine context: the render thread and
// its command, what a render shares with other threads, the render-wide
// buffers, each source's job and title, the preview area and the dialogs'
// single-source picture. Render-thread state is said to be so in each
// struct.
#pragma once

#include <array>
#include <memory>

#include "engine/playback/eyedropper_state.h"
#include "engine/playback/preview_area_state.h"
#include "engine/playback/render_core.h"
#include "engine/playback/render_shared_state.h"
#include "engine/playback/render_thread_state.h"
#include "engine/playback/source_picture_state.h"
#include "engine/playback/source_render_state.h"
#include "engine/render/render_context.h"
#include "engine/script/script_source.h"

namespace vl {

struct PlaybackContext : RenderContext {
  RenderThreadState renderThread;
  PowerInhibit powerInhibit;
  LoopShared renderShared;
  RenderCore renderCore;  // render thread only
  // Render thread only; on the heap, as it is large.
  std::unique_ptr<std::array<SourceRenderState, kMaxScriptSources>> sourceRender =
      std::make_unique<std::array<SourceRenderState, kMaxScriptSources>>();
  PreviewArea previewArea;
  SourcePicture sourcePicture;
  EyedropperState eyedropper;
};

inline PlaybackContext& PlaybackCtx() { return static_cast<PlaybackContext&>(PlatformCtx()); }

}  // namespace vl
