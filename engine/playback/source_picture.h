// The dialogs' single-source picture: one engine-owned bitmap, made by a
// draw, handed to the sink the draw was given, and handed again on a
// redraw until the next draw or the engine's end.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/velmora.h"

namespace vl {

// Claims the picture for a draw: false when another draw is in progress,
// or when the caller is the sink's own present() (the draw is then
// dropped, as a second draw is). A present on another thread is waited
// for. A successful claim is ended by EndPictureDraw.
bool BeginPictureDraw();
void EndPictureDraw();

// Forgets the picture, its sink and its size.
void ReleaseSourcePicture();

// Makes a picture of width x height in one colour (4 bytes B, G, R, A);
// false for a side outside 1 to 8,192 or no memory.
bool MakePictureBitmap(int width, int height, const uint8_t bgra[4], std::vector<uint8_t>* out);

// During a draw: keeps bitmap and sink as the picture and presents it.
// 0; -1 the sink refused it, and the picture is released.
int KeepAndPresentPicture(std::vector<uint8_t>&& bitmap, const VlFrameSink& sink, int width,
                          int height);

// RedrawSourceFrame: 0 (also while a draw is in progress); -1 no sink or
// an empty size; -2 no picture; -3 the sink refused it.
int RepresentSourcePicture();

}  // namespace vl
