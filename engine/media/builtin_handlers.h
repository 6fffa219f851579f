// The handler rows the media layer builds in, each defined beside the code
// it reaches; the handler table starts with them in place.
#pragma once

#include "engine/media/handler_table.h"

namespace vl {

extern const MediaHandlerOps kBitmapHandler;  // bitmap_reader.cpp
extern const MediaHandlerOps kAviHandler;     // avi_handler.cpp

// backend_handlers.cpp: video, audio-only and still kinds of each backend
// (Windows Media has no still kind).
extern const MediaHandlerOps kWmVideoHandler;
extern const MediaHandlerOps kWmAudioHandler;
extern const MediaHandlerOps kQtVideoHandler;
extern const MediaHandlerOps kQtAudioHandler;
extern const MediaHandlerOps kQtStillHandler;
extern const MediaHandlerOps kDsVideoHandler;
extern const MediaHandlerOps kDsAudioHandler;
extern const MediaHandlerOps kDsStillHandler;

}  // namespace vl
