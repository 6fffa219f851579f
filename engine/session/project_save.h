// Writing the project model to a project file ("VLP1"). The file is built
// in memory and put in place whole, so a failed save leaves the previous
// project file as it was.
#pragma once

#include <string>

#include "engine/core/model_tables.h"

namespace vl {

enum class SaveProjectResult {
  kSaved = 0,
  kNotCreated = -1,  // no file could be made under the path
  kWriteFailed = -2, // writing, syncing or renaming failed
};

// Zeroes every byte after the terminator of the model's fixed-size texts
// (names, file names, datalogger column names, leaderboard row numbers and
// names), so a file never carries what an older, longer text left behind.
// A field that is full (no terminator) stays as it is.
void ClearStaleTextBytes(ModelTables& model);

// The file's bytes for model saved under projectPath (the folder that
// media names are made relative to). Reads the model only.
std::string ProjectFileBytes(const ModelTables& model, const char* projectPath);

// Clears the model's stale text bytes and writes it under path, replacing
// any file there (its permissions kept). The failure is logged.
SaveProjectResult SaveProjectFile(const char* path);

}  // namespace vl
