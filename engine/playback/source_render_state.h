// What the render side keeps for each script source: its copy job against
// the render buffer and the title bitmap made from its Title text. The
// script layer below only marks a source changed; the render loop remakes
// these. Render thread only.
#pragma once

#include <string>

#include "engine/media/picture_rows.h"
#include "engine/render/compose/copy_job.h"
#include "engine/render/text/text_bitmap.h"

namespace vl {

struct SourceRenderState {
  CopyVideoJob job{};
  // The picture the job draws from when its reader hands it over as rows.
  PictureRows rows;
  // The title bitmap and what it was made from, so that it is made again
  // only when the text or the caption look change.
  bool hasTitle = false;
  TextBitmap title;
  std::string titleText;
  int titleFont = -1;
  int titleSize = -1;
};

// Null for an index outside the source table.
SourceRenderState* SourceRender(int index);

// Forgets every source's job and title: called when a script is opened, as
// its sources start afresh.
void ResetSourceRenderStates();

// The title bitmap of the script source at index for its current Title
// text and the open script's caption look; null when the source has no
// title or it cannot be set.
const TextBitmap* SourceTitleBitmap(int index);

}  // namespace vl
