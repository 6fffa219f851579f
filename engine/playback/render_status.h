// What a running render publishes for other threads (frames shown and
// dropped, the preview time, its result), and what it reads from them.
#pragma once

namespace vl {

void ResetRenderFrameCounts();
// One frame shown, with the frames before it that were never shown.
void CountRenderFrame(int droppedBefore);
void SetRenderPreviewTime(float seconds);
// Processors to split compositing over: the machine's, or a test's count.
int ProcessorsForRender();
// Records a finished render's result for LastRenderResult.
void RecordRenderResult(int result);

}  // namespace vl
