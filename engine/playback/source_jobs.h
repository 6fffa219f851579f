// Each script source's copy job: where its picture comes from (its size and
// crop), where it goes in the output frame, and how it is drawn, made from
// the source's settings and its open file.
#pragma once

#include "engine/media/video_file.h"
#include "engine/render/compose/copy_job.h"
#include "engine/render/text/text_bitmap.h"

namespace vl {

struct RenderSettings;

// Remakes the job of the source at index; an output size of 0 keeps the
// job's own.
void BuildSourceCopyJob(int index, int outputWidth, int outputHeight);
// Null for an index outside the source table.
CopyVideoJob* GetSourceCopyJob(int index);
// Asks the media layer for the source at the size its rectangle needs and
// rescales the crop to it.
void FitSourceToPosition(CopyVideoJob* job, VideoFile* vf);

// The job of the source at index against the output frame and, for visible
// sources, the size the media layer should deliver. Returns the source's
// render order when it is drawn, else 0.
int PrepareSourceJob(int index, const RenderSettings& rs, uint8_t* frame);
// Prepares every visible source's job again; returns the highest render
// order (the number of drawing passes).
int PrepareSourceJobs(const RenderSettings& rs, uint8_t* frame);

// Moves the script's effects to time and remakes the jobs of the sources
// they changed.
void ApplyEffectsAt(float time);

// Paints the title of the source at index over its rectangle, when it has
// one to show.
void DrawTitleOf(int index, const RenderSettings& rs);
// The title DrawTitleOf would draw for the source, or null when it shows none.
const TextBitmap* ShownTitleOf(int index);

// The open file of the source at index; null when it has none or it has
// finished for this render.
VideoFile* OpenSourceFile(int index);
// Sources the render looks at.
int RenderSourceCount();

}  // namespace vl
