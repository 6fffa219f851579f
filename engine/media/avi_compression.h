// The AVI writer's compression options: which encoder, which four-character
// code, and how hard it works. One record for the process, kept until changed.
#pragma once

#include "engine/api/velmora.h"
#include "mediaio/mediaio.h"

namespace vl {

// The record in use (a copy, taken under the lock).
VlAviCompression CurrentAviCompression();

// The default: MPEG-4 Part 2 tagged "XVID", a key frame every second's worth
// of frames, quality 8000, 786432 bytes per second.
VlAviCompression DefaultAviCompression();

// Fills the video side of a writer from the options for `fps` frames per
// second; false with *why when the options name no encoder offered here.
bool ApplyAviCompression(const VlAviCompression& options, float fps,
                         mediaio::VideoEncoderSettings* video, const char** why);

}  // namespace vl
