// Where the output's audio chunks lie and how many bytes each holds.
//
// Chunk bounds are computed in double from the chunk number, and byte counts
// from a cumulative sample index: a chunk holds the samples from the index of
// its start up to the index of its end, so consecutive chunks neither gain
// nor lose samples, and after any number of chunks the audio is within half a
// sample of its ideal position, even in an hour-long render.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backends/contract/vl_backend.h"

namespace vl {

// The output audio format for a render's audio format code: 0 none (a
// format with 0 channels); 1 8-bit mono; 2 8-bit stereo; 3 16-bit mono; any
// other value 16-bit stereo.
VlWaveFormat OutputAudioFormat(int formatCode, uint32_t sampleRate);

// Chunks per second: 5 for a file render (1 below 5 frames per second), 2.5
// for a preview.
double AudioChunkRate(bool toFile, double framesPerSecond);

// The audio render buffer holds two chunks of the nominal length.
size_t AudioRenderBufferBytes(const VlWaveFormat& format, double chunkSeconds);

// Fills bytes with silence in the format (127 for 8-bit, 0 for 16-bit).
void FillAudioSilence(uint8_t* buffer, size_t bytes, const VlWaveFormat& format);

// The sample index nearest to a time (halves to even); negative times give 0.
int64_t AudioSampleIndex(double seconds, uint32_t sampleRate);

// Bytes of whole frames between two times on the sample grid; 0 when the
// end is not after the start.
size_t AudioBytesBetween(double startSeconds, double endSeconds, const VlWaveFormat& format);

// Start time of chunk k: k x chunk duration, in double.
double AudioChunkStart(int64_t chunk, double chunkSeconds);

// Byte count of chunk k, whose end is cut at limitSeconds (the render's end
// time; pass a negative value for no limit).
size_t AudioChunkBytes(int64_t chunk, double chunkSeconds, const VlWaveFormat& format,
                       double limitSeconds);

}  // namespace vl
