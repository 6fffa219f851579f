// The render parameters of a source by number, as the front end reads and
// writes them (the same numbers address an action's parameter copy), and
// the three overlay records copied in and out by value.
#pragma once

#include <cstddef>

#include "engine/core/source_records.h"

namespace vl {

inline constexpr int kParamOutputPosition = 1;
inline constexpr int kParamLoggerOpt = 20;
inline constexpr int kParamLeader = 22;
inline constexpr int kParamLoggerConf = 26;
inline constexpr int kLastSourceParam = 26;

// Fills params with the defaults of a new source, all three overlay
// records included; the output position is left at 0 for the caller.
void SetDefaultSourceParams(SourceParams& params);

// The value of a numbered parameter: bytes as 0 to 255, floats in
// hundredths (rounded halves to even, saturated, NaN as 0). 0 for unknown
// numbers and for the three records.
int EncodeSourceParam(const SourceParams& params, int param);

// Stores a numbered parameter: bytes take the low 8 bits, floats value /
// 100; the output position becomes 0 unless it names a position of the
// table. The records take only 0 (restore the defaults); any other value
// cannot be an address here and changes nothing. 0, or -2 for an unknown
// number.
int DecodeSourceParam(SourceParams& params, int param, int value);

// Record copies for parameters 20, 22 and 26. Out: size must hold the
// record. In: null restores the defaults, otherwise at most size bytes are
// read (at least 2 must be given). 0; -2 other parameter; -3 bad size or
// missing buffer.
int CopyOverlayRecordOut(const SourceParams& params, int param, void* out, int size);
int CopyOverlayRecordIn(SourceParams& params, int param, const void* in, int size);

}  // namespace vl
