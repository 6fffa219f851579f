#include "engine/core/model_tables.h"
#include "engine/core/project_settings.h"
#include "tests/model/model_fixture.h"
#include "tests/support/fresh_engine.h"

namespace {

using ProjectSettingsTest = ModelTest;

TEST_F(ProjectSettingsTest, DefaultsOfANewProject) {
  const int expected[] = {0xFFFFFF, 0, 99, 25, 0, 20, 30, 20, 20, 24, 30};
  for (int number = 1; number <= 11; ++number)
    EXPECT_EQ(PrefsGet(number), expected[number - 1]) << number;
  const vl::ProjectSettings& settings = vl::Model().settings;
  EXPECT_EQ(settings.reserved[0], 0);
  EXPECT_EQ(settings.reserved[1], 0);
}

TEST_F(ProjectSettingsTest, SetAndGet) {
  struct Case {
    int number;
    int value;
    int result;
    int readBack;
  } cases[] = {
      {3, 1, 0, 1},
      {6, 300, 0, 44},  // the low 8 bits
      {11, -1, 0, 255},
      {1, 0x00FF00FF, 0, 0x00FF00FF},
      {1, -1, 0, -1},  // setting 1 keeps all 32 bits
      {0, 5, -1, -1},
      {12, 5, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(PrefsSet(c.number, c.value), c.result);
    EXPECT_EQ(PrefsGet(c.number), c.readBack);
  }
  // Each setting has its own byte.
  EXPECT_EQ(vl::Model().settings.leaderArrowFlash, 44);
  EXPECT_EQ(vl::Model().settings.captionSize, 1);
  EXPECT_EQ(vl::Model().settings.lapTimerHold, 255);
}

TEST_F(ProjectSettingsTest, SettingsLeaveTheScriptCurrent) {
  uint32_t revision = GetModelRevision();
  ASSERT_EQ(PrefsSet(7, 10), 0);
  EXPECT_EQ(GetModelRevision(), revision);
}

TEST_F(ProjectSettingsTest, UndoCopiesIncludeEveryTableAndTheSettings) {
  ASSERT_EQ(AddPosition("Kept"), 0);
  AddSources(2);
  int e, a;
  AddAction("10", "fade", 1, VL_ACTION_FADE_OUT, &e, &a);
  vl::TakeUndoPoint();

  ASSERT_EQ(PrefsSet(3, 1), 0);
  ASSERT_EQ(RemovePosition("Kept"), 0);
  ASSERT_EQ(RemoveSource("S0"), 0);
  ASSERT_EQ(AddEvent("20"), 0);
  ASSERT_EQ(RenameEventAction(e, "fade", "renamed"), 0);

  uint32_t revision = GetModelRevision();
  vl::SwapModelCopies();
  EXPECT_NE(GetModelRevision(), revision);  // the script must be rebuilt
  EXPECT_EQ(PrefsGet(3), 99);
  EXPECT_EQ(GetPositionIndex("Kept"), 22);
  EXPECT_EQ(GetSourceCount(), 2);
  EXPECT_STREQ(GetSourceName(0), "S0");
  EXPECT_EQ(GetEventCount(), 1);
  EXPECT_STREQ(GetEventActionName(0, 0), "fade");
  EXPECT_EQ(GetEventActionSourceID(0, 0), 1);

  vl::SwapModelCopies();  // and back again
  EXPECT_EQ(PrefsGet(3), 1);
  EXPECT_EQ(GetSourceCount(), 1);
  EXPECT_EQ(GetEventCount(), 2);
}

TEST_F(ProjectSettingsTest, NewModelStartsCleanAndEqualToItsUndoPoint) {
  AddSources(3);
  ASSERT_EQ(AddEvent("5"), 0);
  ASSERT_EQ(PrefsSet(2, 1), 0);
  ASSERT_EQ(AddPosition("Extra"), 0);
  vl::NewModel();
  EXPECT_EQ(GetSourceCount(), 0);
  EXPECT_EQ(GetEventCount(), 0);
  EXPECT_EQ(GetPositionCount(), 22);
  EXPECT_EQ(PrefsGet(2), 0);
  vl::SwapModelCopies();
  EXPECT_EQ(GetSourceCount(), 0);
  EXPECT_EQ(GetPositionCount(), 22);
  EXPECT_EQ(PrefsGet(2), 0);
}

using ModelLifecycle = vltest::FreshEngineTest;

TEST_F(ModelLifecycle, InitVLMakesANewProjectAndEndVLEmptiesIt) {
  ASSERT_EQ(InitVL(nullptr), 0);
  EXPECT_EQ(GetPositionCount(), 22);
  EXPECT_EQ(GetSourceCount(), 0);
  EXPECT_EQ(GetEventCount(), 0);
  EXPECT_EQ(PrefsGet(3), 99);
  ASSERT_EQ(AddSource("Cam"), 0);
  EndVL();
  EXPECT_EQ(GetPositionCount(), 0);
  EXPECT_EQ(GetSourceCount(), 0);
  vl::SwapModelCopies();  // the saved copy is empty too
  EXPECT_EQ(GetPositionCount(), 0);
  EXPECT_EQ(GetSourceCount(), 0);
}

}  // namespace
