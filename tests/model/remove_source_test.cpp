#include "engine/core/model_tables.h"
#include "tests/model/model_fixture.h"

namespace {

using RemoveSourceTest = ModelTest;

int CountActionsOf(int source) {
  int count = 0;
  for (int e = 0; e < GetEventCount(); ++e)
    for (int a = 0; a < GetEventActionCount(e); ++a)
      if (GetEventActionSourceID(e, a) == source) ++count;
  return count;
}

TEST_F(RemoveSourceTest, RemovesItsActionsAndKeepsSourceFreeOnes) {
  AddSources(3);
  int e, a;
  // Fades and property changes of S1 in three events, among other actions.
  AddAction("10", "fade", 1, VL_ACTION_FADE_OUT, &e, &a);
  AddAction("10", "other", 0, VL_ACTION_FADE_IN, &e, &a);
  AddAction("20", "prop", 1, VL_ACTION_CHANGE_SETTINGS, &e, &a);
  AddAction("20", "end", 1, VL_ACTION_END_VIDEO, &e, &a);
  AddAction("30", "fadein", 1, VL_ACTION_FADE_IN, &e, &a);
  AddAction("30", "jump", 1, VL_ACTION_JUMP_TO_NEXT_EVENT, &e, &a);
  AddAction("30", "disable", 1, VL_ACTION_DISABLE_OTHER_SOURCES, &e, &a);
  AddAction("30", "last", 2, VL_ACTION_FLASH, &e, &a);

  ASSERT_EQ(RemoveSource("s1"), 0);
  ASSERT_EQ(GetSourceCount(), 2);
  EXPECT_STREQ(GetSourceName(1), "S2");  // the last moved into the slot
  EXPECT_EQ(GetEventActionIndex(GetEventIndex("10"), "fade"), -4);
  EXPECT_EQ(GetEventActionIndex(GetEventIndex("20"), "prop"), -4);
  EXPECT_EQ(GetEventActionIndex(GetEventIndex("30"), "fadein"), -4);
  int e20 = GetEventIndex("20");
  int e30 = GetEventIndex("30");
  EXPECT_GE(GetEventActionIndex(e20, "end"), 0);
  EXPECT_GE(GetEventActionIndex(e30, "jump"), 0);
  EXPECT_GE(GetEventActionIndex(e30, "disable"), 0);
  // S2's action follows it to index 1.
  EXPECT_EQ(GetEventActionSourceID(e30, GetEventActionIndex(e30, "last")), 1);
  EXPECT_EQ(GetEventActionSourceID(GetEventIndex("10"), GetEventActionIndex(GetEventIndex("10"), "other")), 0);
}

TEST_F(RemoveSourceTest, AnActionMovedIntoARemovedSlotIsLookedAtAgain) {
  AddSources(2);
  int e, a;
  // The last action also belongs to the removed source: after the first
  // removal it sits in slot 0 and must go too.
  AddAction("10", "x1", 0, VL_ACTION_FLASH, &e, &a);
  AddAction("10", "keep", 1, VL_ACTION_FLASH, &e, &a);
  AddAction("10", "x2", 0, VL_ACTION_FADE_IN, &e, &a);
  AddAction("10", "x3", 0, VL_ACTION_FADE_OUT, &e, &a);
  ASSERT_EQ(RemoveSource("S0"), 0);
  EXPECT_EQ(GetEventActionCount(e), 1);
  EXPECT_STREQ(GetEventActionName(e, 0), "keep");
  EXPECT_EQ(GetEventActionSourceID(e, 0), 0);  // S1 is now source 0
}

TEST_F(RemoveSourceTest, KeptActionsOfTheLastSourceFallBackToSourceZero) {
  AddSources(3);
  int e, end, jump;
  AddAction("10", "end", 2, VL_ACTION_END_VIDEO, &e, &end);
  AddAction("10", "jump", 2, VL_ACTION_JUMP_TO_NEXT_EVENT, &e, &jump);
  ASSERT_EQ(RemoveSource("S2"), 0);
  ASSERT_EQ(GetSourceCount(), 2);
  EXPECT_EQ(GetEventActionSourceID(e, end), 0);
  EXPECT_EQ(GetEventActionSourceID(e, jump), 0);
  EXPECT_EQ(CountActionsOf(2), 0);
}

TEST_F(RemoveSourceTest, TheOnlySourceEmptiesTheTable) {
  AddSources(1);
  int e, a;
  AddAction("10", "end", 0, VL_ACTION_END_VIDEO, &e, &a);
  AddAction("10", "fade", 0, VL_ACTION_FADE_OUT, &e, &a);
  ASSERT_EQ(RemoveSource("S0"), 0);
  EXPECT_EQ(GetSourceCount(), 0);
  EXPECT_EQ(GetEventActionCount(e), 1);
  EXPECT_EQ(RemoveSource("S0"), -1);
  AddSources(1);
  EXPECT_EQ(RemoveSource(""), -2);
  EXPECT_EQ(RemoveSource("nope"), -3);
}

}  // namespace
