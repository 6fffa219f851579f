// What a source looks like after an event: its own parameters with the
// effects of every action up to and including that event applied in time
// order. The script builder, the event editor and the removal of
// positions and sources rely on it.
#pragma once

#include "engine/core/source_records.h"

namespace vl {

// The effective settings of source at event, in a per-thread scratch
// record that the next call overwrites; null for a bad event or source.
const SourceParams* GetEventSourcePointer(int event, int source);

}  // namespace vl
