// The engine state a fuzz target runs on. The importer and the settings
// readers live in the formats layer and keep their state (run log, message
// sink, layout table) in that layer's slice of the engine context, so a
// target makes a formats-level context of its own, without the media layer
// and everything above it that a full engine context would drag in.
#pragma once

namespace vlfuzz {

// Makes a fresh formats-level context current for the rest of the process,
// with no run log file and a message sink that swallows what a user would
// be shown (after checking that it is a readable text): a fuzz run must not
// write a file or flood the terminal. Safe to call more than once.
void InstallEngineContext();

}  // namespace vlfuzz
