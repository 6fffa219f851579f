// Reads a project file ("VLP1", and the older "ZMQ1" and "ZMQ2") into the
// model tables, byte by byte from any ByteSource, so the same code serves
// LoadProject (a file) and the fuzzer (memory). It opens nothing: file
// names saved relative to the project are made absolute by a callback of
// the caller.
//
// Files from newer releases may carry larger records: any record size up
// to 65,535 is accepted, the bytes we do not know are skipped, and every
// text field read ends with a NUL within it. Indexes stored in records
// (output position, action source) are kept as read; the engine's readers
// treat one outside its table as none.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/model_tables.h"
#include "engine/platform/byte_io.h"

namespace vl {

// The results of loading a project, as LoadProject returns them. Bytes of
// padding after an item count as part of that item when they are missing.
enum ProjectLoadCode : int {
  kProjectLoaded = 0,
  kProjectCannotOpen = -1,          // not a regular file we could open
  kProjectNoMagic = -2,             // fewer than 4 bytes
  kProjectUnknownOldVersion = -3,   // "ZMQ" other than 1 or 2
  kProjectUnknownMagic = -5,
  kProjectBadRelease = -6,          // missing, or below the floor of "VLP1"
  kProjectBadPositionSize = -7,     // the four record sizes: missing, <= 0
  kProjectBadSourceInfoSize = -8,   // or above 65,535
  kProjectBadSourceParamsSize = -9,
  kProjectBadActionSize = -10,      // "ZMQ1": its 4 unused header bytes short
  kProjectBadApplyFlagCount = -11,  // missing, negative or above 17
  kProjectNoPositionCount = -12,
  kProjectBadPositionCount = -13,   // below 4 or above 100
  kProjectShortPosition = -14,
  kProjectNoSourceCount = -15,
  kProjectBadSourceCount = -16,
  kProjectShortSourceInfo = -17,
  kProjectBadSourceParams = -18,
  kProjectNoEventCount = -19,
  kProjectBadEventCount = -20,
  kProjectShortEventName = -21,
  kProjectNoActionCount = -22,      // the 3 bytes after it included
  kProjectBadActionCount = -23,
  kProjectShortActionName = -24,
  kProjectShortActionType = -25,
  kProjectShortActionSource = -26,  // the 2 bytes after it included
  kProjectBadActionParams = -27,
  kProjectShortApplyFlags = -28,
  kProjectBadSettingsSize = -29,
  kProjectShortSettings = -30,
  kProjectRenderBusy = -31,         // a render would not stop; nothing changed
  kProjectUnknownVersion = -999,    // "VLP" other than 1 or 2
  kProjectNewerFormat = -2000,      // "VLP2"
};

// Release numbers (YYYYMMDD) the reader compares with.
inline constexpr int kProjectOldestRelease = 20081115;  // of a "VLP1" file
inline constexpr int kZmq1Release = 20080000;           // "ZMQ1" has no field
inline constexpr int kZmq1ApplyFlagCount = 12;
inline constexpr int kProjectMaxRecordSize = 65535;

// The record sizes this program writes.
inline constexpr int kProjectPositionSize = int(sizeof(PositionRecord));
inline constexpr int kProjectSourceInfoSize = int(sizeof(SourceInfo));
inline constexpr int kProjectSourceParamsSize = int(sizeof(SourceParams));
inline constexpr int kProjectActionSize = int(sizeof(EventAction));
// An action as written: without the record's 3 trailing padding bytes.
inline constexpr int kProjectActionWrittenSize = 64 + 4 + kProjectSourceParamsSize + kApplyFlagCount;

struct ProjectReadOptions {
  // Only the display positions; sources, events and settings of into stay.
  bool positionsOnly = false;
  // Makes a file name that was saved relative to the project absolute, in
  // place (a 1,024-byte buffer). Unset: such names stay as they are.
  std::function<void(char* fileName)> makeAbsolute;
};

// Reads a project from source into into. Positions replace into's from
// the count on; in a full read, sources, events and settings do too. On a
// failure the tables hold what was read up to there (counts say how many
// records are whole). release receives the file's release (the one a
// "ZMQ1" file stands for) as soon as it is known, else stays 0.
// kProjectLoaded or a negative ProjectLoadCode.
int ReadProject(ByteSource& source, ModelTables& into, const ProjectReadOptions& options,
                int* release);

// Reads one SourceParams block of blockSize bytes (1 to 65,535) written by
// release: defaults first, then the fixed fields and the three overlay
// records, each as long as the file says, the bytes it does not know
// skipped (and logged), never a byte past the block. False when the source
// ends inside the block.
bool ReadSourceParamsBlock(ByteSource& source, int blockSize, int release, SourceParams& params);

}  // namespace vl
