#include "engine/core/model_tables.h"

#include <cstring>

#include "engine/api/velmora.h"
#include "engine/core/core_context.h"
#include "engine/core/positions.h"

namespace vl {
namespace {

ModelState& State() { return CoreCtx().model; }

// Both copies of the model.
ModelTables* Copies() { return State().copies.get(); }

void CopyModel(ModelTables& to, const ModelTables& from) {
  std::memcpy(to.positions, from.positions, sizeof(PositionRecord) * size_t(from.positionCount));
  to.positionCount = from.positionCount;
  std::memcpy(to.sourceInfo, from.sourceInfo, sizeof(SourceInfo) * size_t(from.sourceCount));
  std::memcpy(to.sourceParams, from.sourceParams, sizeof(SourceParams) * size_t(from.sourceCount));
  to.sourceCount = from.sourceCount;
  for (int i = 0; i < from.eventCount; ++i) CopyEventRecord(to.events[i], from.events[i]);
  to.eventCount = from.eventCount;
  to.settings = from.settings;
}

}  // namespace

ModelTables& Model() { return Copies()[State().current]; }
ModelTables& SavedModel() { return Copies()[1 - State().current]; }

void TakeUndoPoint() { CopyModel(SavedModel(), Model()); }

void SwapModelCopies() {
  int& current = State().current;
  current = 1 - current;
  MarkModelChanged();
}

void MarkModelChanged() { State().revision.fetch_add(1, std::memory_order_release); }
uint32_t ModelRevision() { return State().revision.load(std::memory_order_acquire); }

void CopyEventRecord(EventRecord& to, const EventRecord& from) {
  if (&to == &from) return;
  int count = from.actionCount <= kMaxActions ? from.actionCount : kMaxActions;
  std::memcpy(to.name, from.name, sizeof to.name);
  to.actionCount = uint8_t(count);
  std::memset(to.padding, 0, sizeof to.padding);
  std::memcpy(to.actions, from.actions, sizeof(EventAction) * size_t(count));
}

void EmptyModelTables() {
  for (int i = 0; i < 2; ++i) {
    ModelTables& copy = Copies()[i];
    copy.positionCount = 0;
    copy.sourceCount = 0;
    copy.eventCount = 0;
  }
  MarkModelChanged();
}

void NewModel() {
  ModelTables& model = Model();
  model.sourceCount = 0;
  model.eventCount = 0;
  SetDefaultProjectSettings();
  SetupBuiltinPositions();
  TakeUndoPoint();
  MarkModelChanged();
}

// Engine stages.

void ResetSourceTables() {
  for (int i = 0; i < 2; ++i) Copies()[i].sourceCount = 0;
  MarkModelChanged();
}

void EmptyModel() { EmptyModelTables(); }

}  // namespace vl

extern "C" VL_API uint32_t GetModelRevision(void) { return vl::ModelRevision(); }
