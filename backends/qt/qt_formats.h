// Which files the QuickTime module reads, and how a still is told apart.
#pragma once

#include <string>
#include <vector>

#include "mediaio/mediaio.h"

namespace vl::backend::qt {

// Container formats read: movies of every common kind, AVI, still images
// and audio files. Never Windows Media files (their own module reads
// them) and never playlists or other multi-file formats.
const std::vector<std::string>& ReadFormats();

// Whether an opened file is a still: an image, or a single frame without
// sound. A still has duration 0 and no frame thread.
bool IsStill(const mediaio::MediaInfo& info);

// The output container for a file name: "mp4" for .mp4/.m4v, else "mov".
std::string ContainerForName(const std::string& path);

}  // namespace vl::backend::qt
