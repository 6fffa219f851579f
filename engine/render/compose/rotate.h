// Rotation of a source picture into a 4-byte scratch bitmap of the same size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/compose/chroma_key.h"
#include "engine/render/compose/source_view.h"

namespace vl {

// Scratch bitmap for rotation. It only grows; each thread that composites
// has its own (see RotationScratchForThisThread), so slices and the preview
// never share one.
struct RotationScratch {
  std::vector<uint8_t> bytes;
  // Makes room for byteCount bytes; false when that memory is not available.
  bool reserve(size_t byteCount);
  void release();
};

RotationScratch& RotationScratchForThisThread();
// Frees the calling thread's scratch bitmap (the render loop does this when a
// render ends).
void FreeRotationBitmap();

// Rotates src by angleDegrees (positive turns the picture counter-clockwise
// on screen) into out (width x height, 4-byte pixels, packed rows), writing
// only the region x1..x2, y1..y2 (exclusive ends, in mirrored picture
// coordinates) grown by one pixel. With a key, keyed-out pixels get alpha 0.
// out must hold width * height * 4 bytes. Returns 0.
int RotateBitmap(const SourceView& src, float angleDegrees, const ChromaKey* key, uint32_t x1,
                 uint32_t y1, uint32_t x2, uint32_t y2, uint32_t mirror, uint8_t* out);

}  // namespace vl
