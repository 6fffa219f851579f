// The media layer's slice of the engine context: the backend modules, the
// handler table, the AVI options and operations, and the playback rate.
#pragma once

#include "engine/datalogger/formats_context.h"
#include "engine/media/avi_compression_state.h"
#include "engine/media/avi_port_state.h"
#include "engine/media/backend_loader_state.h"
#include "engine/media/handler_table_state.h"
#include "engine/media/overlay_sources_state.h"
#include "engine/media/video_input_state.h"

namespace vl {

struct MediaContext : FormatsContext {
  BackendLoaderState backends;
  HandlerTableState handlers;
  AviCompressionState aviCompression;
  AviPortState aviPort;
  VideoInputState videoInput;
  OverlaySourcesState overlays;
};

inline MediaContext& MediaCtx() { return static_cast<MediaContext&>(PlatformCtx()); }

}  // namespace vl
