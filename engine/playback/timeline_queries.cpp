// Questions the front end asks about the timeline without rendering: how
// long the project runs, and which source lies under a point of the preview.
#include <algorithm>
#include <cmath>

#include "engine/api/velmora.h"
#include "engine/core/effective_settings.h"
#include "engine/core/event_records.h"
#include "engine/core/events.h"
#include "engine/core/model_tables.h"
#include "engine/platform/numbers.h"
#include "engine/script/media_info.h"

namespace vl {
namespace {

bool IsStillKind(int kind) { return kind == 1 || kind == 9 || kind == 13; }
constexpr int kLeaderKind = 10;

// Times as written to and read back from the script: whole hundredths.
float InHundredths(float t) { return float(RoundHalfEven64(double(t) * 100)) * 0.01f; }

bool HasEndVideo(const EventRecord& e) {
  for (int a = 0; a < e.actionCount && a < kMaxActions; ++a)
    if (e.actions[a].type == kActionEndVideo) return true;
  return false;
}

// The media length in seconds, or a negative value when it is unknown.
float MediaLengthSeconds(const char* path) {
  const int hundredths = MediaFileLengthHundredths(path);
  return hundredths < 0 ? -1.0f : float(hundredths) * 0.01f;
}

}  // namespace
}  // namespace vl

using namespace vl;

extern "C" {

VL_API int GetRunLength(void) {
  const ModelTables& m = Model();
  if (m.sourceCount <= 0) return 0;
  float latestEvent = 0;
  for (int e = GetEventNext(-1); e >= 0; e = GetEventNext(e)) {
    const float t = EventTime(m.events[e]);
    latestEvent = std::max(latestEvent, t);
    if (HasEndVideo(m.events[e])) return RoundHalfEven(double(t) * 100);
  }
  float latestSource = 0;
  for (int i = 0; i < m.sourceCount; ++i) {
    const SourceInfo& s = m.sourceInfo[i];
    if (!s.fileName[0]) continue;
    const int kind = MediaFileKind(s.fileName);
    if (kind < 0) continue;
    float duration;
    if (IsStillKind(kind)) {
      duration = 1;
    } else if (kind == kLeaderKind) {
      duration = 3;
    } else {
      const float length = MediaLengthSeconds(s.fileName);
      if (length < 0) continue;
      duration = std::min(InHundredths(s.endTime), length) - InHundredths(s.startTime);
    }
    latestSource = std::max(latestSource, InHundredths(s.offsetTime) + duration);
  }
  return RoundHalfEven(double(std::max({1.0f, latestEvent, latestSource})) * 100);
}

VL_API int PreviewClick(int previewWidth, int previewHeight, int x, int y, float time, int mode) {
  const ModelTables& m = Model();
  if (m.sourceCount <= 0) return mode == 1 ? 3 : -1;
  if (x < 0 || x > previewWidth - 1) return -2;
  if (y < 0 || y > previewHeight - 1) return -3;
  int atEvent = -1;
  for (int e = GetEventNext(-1); e >= 0; e = GetEventNext(e))
    if (EventTime(m.events[e]) <= time + 0.001f) atEvent = e;
  // A preview one pixel wide or high has no extent: its one pixel is 0 %.
  const float px = previewWidth > 1 ? float(x) / float(previewWidth - 1) * 100 : 0;
  const float py = previewHeight > 1 ? float(y) / float(previewHeight - 1) * 100 : 0;
  int bestOrder = 1;
  int result = -1;
  bool hit = false;
  for (int i = 0; i < m.sourceCount; ++i) {
    SourceParams params = m.sourceParams[i];
    if (atEvent >= 0) {
      const SourceParams* effective = GetEventSourcePointer(atEvent, i);
      if (effective) params = *effective;
    }
    if (params.transparency >= 100) continue;
    if (params.outputPosition >= m.positionCount) continue;
    const PositionRecord& pos = m.positions[params.outputPosition];
    if (pos.renderOrder < bestOrder) continue;
    if (px < pos.left || px > pos.right || py < pos.top || py > pos.bottom) continue;
    const SourceInfo& s = m.sourceInfo[i];
    if (time + 0.001f < s.offsetTime) continue;
    const int kind = s.fileName[0] ? MediaFileKind(s.fileName) : -1;
    if (!IsStillKind(kind) && kind != kLeaderKind) {
      const float length = MediaLengthSeconds(s.fileName);
      if (time > std::min(length, s.endTime) - s.startTime + s.offsetTime + 0.001f) continue;
    }
    result = mode == 0 ? i : mode == 1 ? params.outputPosition : 0;
    bestOrder = pos.renderOrder;
    hit = true;
  }
  return hit ? result : -100;
}

}  // extern "C"
