// The media-source table: lookups for the other model modules, and (in
// sources.cpp) the source exports.
#pragma once

#include "engine/core/source_records.h"

namespace vl {

// The records at index of the current model, or null for a bad index.
SourceInfo* GetSourceInfo(int index);
SourceParams* GetSourceParams(int index);

}  // namespace vl
