// The preview area: an off-screen 32-bit frame bitmap that finished frames
// are copied or scaled into and then handed to the front end's frame sink.
// On machines with more than one processor a preview thread does the
// scaling and presenting while the render loop draws the next frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/velmora.h"

namespace vl {

// Makes the preview area (width x height, cleared to opaque black, shown
// once) with an optional sink. 0; -1 bad size or no memory. Any earlier
// area is ended first.
int PreviewStart(const VlFrameSink* sink, int width, int height);
// Stops the preview thread and frees the area.
void PreviewEnd();
bool PreviewAreaExists();

// Presents the preview bitmap to the sink: 0; -1 the sink refused; -2 no
// preview area. Without a sink there is nothing to show and it answers 0.
int DrawPreview();

// A copy of the preview bitmap (rows bottom-up, 4 bytes a pixel) taken
// under its lock: false when there is no preview area.
bool CopyPreviewPicture(std::vector<uint8_t>* pixels, int* width, int* height);

// ---- For the render loop --------------------------------------------------
// Ties the area to the render buffer of a render (output size). A preview of
// another size gets a scaling job.
void PreviewAttachRender(const uint8_t* renderBuffer, int width, int height);
// Waits for the preview thread to finish with the render buffer, then
// forgets it.
void PreviewDetachRender();
// Waits, at most timeoutMs, until the preview no longer reads the render
// buffer. True when idle.
bool PreviewWaitIdle(int timeoutMs);
// Hands the finished render buffer on: to the preview thread, or copied and
// presented at once without one.
void PreviewSubmitFrame();
// Clears the bitmap to opaque black and presents it.
void PreviewShowBlack();

}  // namespace vl
