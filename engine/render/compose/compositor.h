// The frame compositor: copies a region of a source frame into a rectangle
// of a destination frame, rescaling and adjusting the picture.
#pragma once

#include "engine/render/compose/copy_job.h"

namespace vl {

// Draws a job (or, for state 99, only caches its geometry). overscanPercent
// is the safe-zone margin (0 none), quality 0..4 the rescale quality,
// sliceIndex -1 for the whole job or 0..7 for one slice of its slice table.
// Returns 0 (also when nothing had to be drawn), -3 when the rotation bitmap
// could not be allocated.
int CopyVideoFrame(CopyVideoJob* job, float overscanPercent, int quality, int sliceIndex);

// Which drawer CopyVideoFrameWith uses: the plain reference, or the fast one.
enum class Drawer { Reference, Fast };
int CopyVideoFrameWith(Drawer drawer, CopyVideoJob* job, float overscanPercent, int quality,
                       int sliceIndex);

// Whether drawing the job would only copy its source: all of it, unmirrored
// and unrotated, onto all of the destination at its own size, opaque, with
// every adjustment neutral and no safe-zone margin. A frame made of such a
// job alone is the source picture itself.
bool JobCopiesUnchanged(const CopyVideoJob& job, float overscanPercent);

// Whether the job, as its cached geometry stands, draws by reading its
// source a row or two at a time (no rotation, chroma key, sharpness or box
// filter), so that a source handed over as rows is drawn from them
// directly. Others are drawn from them too, but after making the whole
// picture.
bool JobDrawsFromRows(const CopyVideoJob& job);
// Whether rows describe the source the job's geometry was cached for: its
// size, its pixel size and packed rows. Others are not drawn.
bool RowsFitJob(const PictureRows& rows, const CopyVideoJob& job);

}  // namespace vl
