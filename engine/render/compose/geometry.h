// The geometry of a copy job: mirroring, crop, keep-ratio fitting, overscan,
// 8.8 steps, the resampling method and the box footprint, cached in the job.
#pragma once

#include "engine/render/compose/copy_job.h"

namespace vl {

// Largest frame side the compositor accepts; larger frames draw nothing.
constexpr int kMaxFrameSide = 16384;

// Resampling method for a quality (0..4) and a crop of cw x ch pixels with
// steps of stepX, stepY (8.8).
uint32_t ChooseMethod(int quality, uint32_t cropWidth, uint32_t cropHeight, uint32_t stepX,
                      uint32_t stepY);

// Computes the geometry and caches it in the job (slice table emptied). The
// crop is limited to the source and the destination rectangle to the frame.
// False when there is nothing to draw (the cache is then left as it was).
bool ComputeGeometry(CopyVideoJob& job, float overscanPercent, int quality);

// True when the job's cached geometry was computed for frames of the sizes
// the job names now and describes a job that stays inside both frames.
bool CachedGeometryFits(const CopyVideoJob& job);

// Row length in bytes of the job's source: its stride, or packed.
uint64_t SourceRowBytes(const CopyVideoJob& job);

}  // namespace vl
