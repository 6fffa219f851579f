// The project model: fixed-capacity tables of positions, sources and
// events plus the project settings. Two full copies exist, the current one
// and the saved one of the last undo point; undo only switches between
// them. The model is edited on the front end's thread only; the render
// thread reads the script built from it, never the tables.
#pragma once

#include <cstdint>

#include "engine/core/event_records.h"
#include "engine/core/position_record.h"
#include "engine/core/project_settings.h"
#include "engine/core/source_records.h"

namespace vl {

struct ModelTables {
  PositionRecord positions[kMaxPositions];
  int positionCount;
  SourceInfo sourceInfo[kMaxSources];
  SourceParams sourceParams[kMaxSources];
  int sourceCount;
  EventRecord events[kMaxEvents];
  int eventCount;
  ProjectSettings settings;
};

// The copy all edits go to.
ModelTables& Model();
// The copy of the last undo point.
ModelTables& SavedModel();

// Copies the current model into the saved one (each table up to its count).
void TakeUndoPoint();
// Makes the saved copy current and the current one saved.
void SwapModelCopies();

// Every change of positions, sources or events bumps the revision, so a
// script built at an older revision is stale.
void MarkModelChanged();
uint32_t ModelRevision();

// Empties both copies: no positions, sources or events.
void EmptyModelTables();

// A new project: built-in positions, no sources or events, default
// settings, and the undo point equal to it.
void NewModel();

// Copies an event's header and its used actions.
void CopyEventRecord(EventRecord& to, const EventRecord& from);

// Engine start and stop: the tables emptied (counts 0, undo copy current)
// at start, and every record freed at stop.
void ResetSourceTables();
void EmptyModel();

}  // namespace vl
