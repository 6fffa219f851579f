// What a running render publishes for other threads (frames shown and
// dropped, the preview time, its result), and what it reads from them.
#pragma once

namespace vl {

void ResetRenderFrameCounts();
// One frame shown, with the frames before it that were never shown.
// unchanged: the frame went to the output as its source file holds it.
void CountRenderFrame(int droppedBefore, bool unchanged = false);
void SetRenderPreviewTime(float seconds);
// Processors to split compositing over: the machine's, or a test's count.
int ProcessorsForRender();
// Records a finished render's result for LastRenderResult.
void RecordRenderResult(int result);

}  // namespace vl
