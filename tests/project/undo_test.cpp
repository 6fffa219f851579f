#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/model_tables.h"
#include "engine/platform/clock.h"
#include "engine/script/script_files.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

// What the model holds, by its exports, for comparing states.
struct Snapshot {
  int positions, sources, events;
  std::string lastPosition, lastSource, firstEvent;
  int fade;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  Snapshot s{};
  s.positions = GetPositionCount();
  s.sources = GetSourceCount();
  s.events = GetEventCount();
  s.lastPosition = s.positions > 0 ? GetPositionName(s.positions - 1) : "";
  s.lastSource = s.sources > 0 ? GetSourceName(s.sources - 1) : "";
  s.firstEvent = s.events > 0 ? GetEventName(0) : "";
  s.fade = PrefsGet(7);
  return s;
}

void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << s.positions << " positions (last '" << s.lastPosition << "'), " << s.sources
      << " sources (last '" << s.lastSource << "'), " << s.events << " events (first '"
      << s.firstEvent << "'), fade " << s.fade;
}

class UndoTest : public vltest::NewProjectTest {};

TEST_F(UndoTest, UndoTwiceRestoresEveryTableAndTheSettings) {
  ASSERT_EQ(AddSource("Onboard"), 0);
  ASSERT_EQ(AddEvent("00:00:05.00"), 0);
  EXPECT_EQ(SetUndoPoint(), 0);
  const Snapshot before = Take();

  // One editing command's worth of changes in every table.
  ASSERT_EQ(AddPosition("Corner"), 0);
  ASSERT_EQ(AddSource("Pit lane"), 0);
  ASSERT_EQ(RemoveEvent("00:00:05.00"), 0);
  ASSERT_EQ(AddEvent("00:01:00.00"), 0);
  ASSERT_EQ(PrefsSet(7, PrefsGet(7) + 5), 0);
  const Snapshot after = Take();
  ASSERT_NE(after, before);

  const uint32_t revision = GetModelRevision();
  EXPECT_EQ(Undo(), 0);
  EXPECT_EQ(Take(), before);
  EXPECT_NE(GetModelRevision(), revision) << "a script built before the undo must be stale";
  EXPECT_EQ(Undo(), 0);
  EXPECT_EQ(Take(), after);
}

TEST_F(UndoTest, NewProjectEmptiesTheModelAndLeavesNothingToUndo) {
  ASSERT_EQ(AddSource("Onboard"), 0);
  ASSERT_EQ(AddEvent("00:00:05.00"), 0);
  ASSERT_EQ(AddPosition("Corner"), 0);
  ASSERT_EQ(PrefsSet(7, PrefsGet(7) + 5), 0);
  ASSERT_EQ(SetUndoPoint(), 0);
  const uint32_t revision = GetModelRevision();

  EXPECT_EQ(NewProject(), 0);
  const Snapshot empty = Take();
  EXPECT_EQ(empty.positions, 22);
  EXPECT_EQ(empty.sources, 0);
  EXPECT_EQ(empty.events, 0);
  const vl::ProjectSettings defaults = vl::DefaultProjectSettings();
  EXPECT_EQ(PrefsGet(7), defaults.fadeLength);
  EXPECT_NE(GetModelRevision(), revision);
  // The undo point is the new project itself.
  EXPECT_EQ(Undo(), 0);
  EXPECT_EQ(Take(), empty);
}

// A solid 8 x 8 24-bit BMP: a still the engine shows without any backend.
std::string WriteStill(const std::string& name) {
  std::string file(54 + 8 * 8 * 3, '\x40');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = char(v >> (8 * i));
  };
  file.replace(0, 54, 54, '\0');
  file[0] = 'B', file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 8);
  put32(22, 8);
  file[26] = 1;
  file[28] = 24;
  put32(34, 8 * 8 * 3);
  const std::string path = vltest::TestDir() + "/" + name;
  vltest::WriteFile(path, file);
  return path;
}

// The engine started through its exports, with a frozen clock, so that a
// preview keeps running until it is stopped.
class NewProjectWhilePlaying : public vltest::FreshEngineTest {
 protected:
  void SetUp() override {
    setenv("VL_AUDIO", "null", 1);
    vl::SetCurrentClock(&clock_);
    ASSERT_EQ(InitVL(nullptr), 0);
  }
  void TearDown() override {
    StopPlayback();
    EndVL();
  }
  vl::ManualClock clock_{1'000'000'000};
};

TEST_F(NewProjectWhilePlaying, StopsThePreviewBeforeEmptyingTheModel) {
  ASSERT_EQ(AddSource("Still"), 0);
  ASSERT_EQ(SetSourceFileName(0, WriteStill("new-project-still.bmp").c_str()), 0);
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_OUTPUT_POSITION, GetPositionIndex("_Full")), 0);
  ASSERT_EQ(PlayPreview("00:00:00.00", "00:10:00.00", 8, 8, 0, 25, 0, 44100, 0), 0);
  ASSERT_EQ(IsPreviewPlaying(), 1);

  EXPECT_EQ(NewProject(), 0);
  EXPECT_EQ(IsPreviewPlaying(), 0);
  EXPECT_EQ(GetSourceCount(), 0);
  // The render's media file is closed with the old project.
  for (int slot = 0; slot < vl::kScriptFileSlots; ++slot)
    EXPECT_FALSE(vl::ScriptFileSlotInUse(slot)) << "slot " << slot;
  // And the engine plays the new project.
  EXPECT_EQ(PlayPreview("00:00:00.00", "", 8, 8, 0, 25, 0, 44100, 0), 0);
}

}  // namespace
