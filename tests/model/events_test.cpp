#include <cstring>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/model_tables.h"
#include "engine/core/time_strings.h"
#include "tests/model/model_fixture.h"

namespace {

using EventsTest = ModelTest;

TEST_F(EventsTest, AddEventNormalisesAndRefuses) {
  struct Case {
    const char* name;
    int expected;
  } cases[] = {
      {"1:05.5", 0},
      {"65.5", -4},               // the same time
      {"00:01:05.50", -4},
      {nullptr, -1},
      {"", -1},
      {"0000000000001.5", 0},     // 15 characters
      {"00000000000001.5", -96},  // 16, even though it would be short
      {"1:2:3:4", -3},
      {"1a", -3},
      {"99:00:00", -3},           // never reachable in time order
      {"98:59:59.999", -3},       // normalises to 99:00:00.00
      {"120:00:00", -3},          // clamps to 99 hours
      {"98:59:59.99", -3},        // as a float, that is 99 hours
      {"98:59:59.50", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddEvent(c.name), c.expected) << (c.name ? c.name : "(null)");
  EXPECT_STREQ(GetEventName(0), "00:01:05.50");
  EXPECT_STREQ(GetEventName(1), "00:00:01.50");
  EXPECT_STREQ(GetEventName(2), "98:59:59.50");
  EXPECT_EQ(GetEventCount(), 3);
  EXPECT_EQ(GetEventName(3), nullptr);
  EXPECT_EQ(GetEventActionCount(0), 0);
}

TEST_F(EventsTest, TableFullAt250) {
  for (int i = 0; i < 250; ++i) ASSERT_EQ(AddEvent(std::to_string(i).c_str()), 0);
  EXPECT_EQ(AddEvent("1000"), -97);
  EXPECT_EQ(AddEvent("5"), -4);
  EXPECT_EQ(GetEventCount(), 250);
}

TEST_F(EventsTest, EventLookup) {
  EXPECT_EQ(GetEventIndex("5"), -1);
  ASSERT_EQ(AddEvent("5"), 0);
  ASSERT_EQ(AddEvent("1:00"), 0);
  struct Case {
    const char* name;
    int expected;
  } cases[] = {{"00:00:05.00", 0}, {"5.0", 0}, {"60", 1}, {nullptr, -2}, {"", -2},
               {"1:2:3:4", -3},    {"x", -3},  {"6", -4}};
  for (const Case& c : cases)
    EXPECT_EQ(GetEventIndex(c.name), c.expected) << (c.name ? c.name : "(null)");
}

TEST_F(EventsTest, RemoveEventMovesTheLastIntoTheSlot) {
  int e, a;
  AddSources(1);
  ASSERT_EQ(AddEvent("1"), 0);
  ASSERT_EQ(AddEvent("2"), 0);
  AddAction("3", "fade", 0, VL_ACTION_FADE_OUT, &e, &a);
  EXPECT_EQ(RemoveEvent("4"), -4);
  EXPECT_EQ(RemoveEvent(""), -2);
  EXPECT_EQ(RemoveEvent("1"), 0);
  ASSERT_EQ(GetEventCount(), 2);
  EXPECT_STREQ(GetEventName(0), "00:00:03.00");
  EXPECT_EQ(GetEventActionCount(0), 1);
  EXPECT_STREQ(GetEventActionName(0, 0), "fade");
  EXPECT_EQ(GetEventActionType(0, 0), VL_ACTION_FADE_OUT);
}

TEST_F(EventsTest, RenameEvent) {
  int e, a;
  AddSources(1);
  AddAction("10", "keep", 0, VL_ACTION_FLASH, &e, &a);
  ASSERT_EQ(AddEvent("20"), 0);
  struct Case {
    const char* from;
    const char* to;
    int expected;
  } cases[] = {
      {"11", "12", -1},
      {"10", nullptr, -3},
      {"10", "", -3},
      {"10", "0000000000000012", -96},
      {"10", "1:2:3:4", -3},
      {"10", "99:00:00", -3},
      {"10", "0:20", -4},
      {"10", "10.00", 0},  // its own time
      {"10", "0:15", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameEvent(c.from, c.to), c.expected) << c.to;
  EXPECT_STREQ(GetEventName(0), "00:00:15.00");
  EXPECT_EQ(GetEventActionCount(0), 1);  // the actions stay
}

TEST_F(EventsTest, NextEventInTimeOrder) {
  ASSERT_EQ(AddEvent("10"), 0);
  ASSERT_EQ(AddEvent("5"), 0);
  ASSERT_EQ(AddEvent("20"), 0);
  EXPECT_EQ(GetEventNext(-1), 1);
  EXPECT_EQ(GetEventNext(1), 0);
  EXPECT_EQ(GetEventNext(0), 2);
  EXPECT_EQ(GetEventNext(2), -1);
  EXPECT_EQ(GetEventNext(3), -1);
  EXPECT_EQ(GetEventNext(-7), 1);
}

TEST_F(EventsTest, EqualTimesAreEachVisitedOnce) {
  ASSERT_EQ(AddEvent("10"), 0);
  ASSERT_EQ(AddEvent("20"), 0);
  ASSERT_EQ(AddEvent("5"), 0);
  ASSERT_EQ(AddEvent("30"), 0);
  // A project written elsewhere may hold two names of one time.
  std::strcpy(vl::Model().events[2].name, "0:10.0");
  ASSERT_EQ(vl::EventTime(vl::Model().events[0]), vl::EventTime(vl::Model().events[2]));
  std::vector<int> visited;
  for (int e = GetEventNext(-1); e >= 0 && visited.size() < 10; e = GetEventNext(e))
    visited.push_back(e);
  EXPECT_EQ(visited, (std::vector<int>{0, 2, 1, 3}));
}

TEST_F(EventsTest, EventsThatCannotBeReachedAreLeftOut) {
  ASSERT_EQ(AddEvent("10"), 0);
  ASSERT_EQ(AddEvent("20"), 0);
  // As a loaded project could hold them: 99 hours, and an empty name.
  std::strcpy(vl::Model().events[1].name, "99:00:00.00");
  ASSERT_EQ(AddEvent("30"), 0);
  vl::Model().events[2].name[0] = '\0';
  EXPECT_EQ(GetEventNext(-1), 0);
  EXPECT_EQ(GetEventNext(0), -1);
  EXPECT_EQ(GetEventNext(1), -1);
}

TEST_F(EventsTest, ActionsNamesAndLimits) {
  ASSERT_EQ(AddEvent("1"), 0);
  const std::string name63(63, 'a');
  const std::string name64(64, 'a');
  const std::string name63Upper(63, 'A');
  struct Case {
    int event;
    const char* name;
    int expected;
  } cases[] = {
      {1, "x", -1},      {0, nullptr, -2}, {0, "", -2}, {0, name64.c_str(), -96},
      {0, name63.c_str(), 0}, {0, name63Upper.c_str(), -4},
  };
  for (const Case& c : cases) EXPECT_EQ(AddEventAction(c.event, c.name), c.expected);
  for (int i = 1; i < 50; ++i) ASSERT_EQ(AddEventAction(0, ("a" + std::to_string(i)).c_str()), 0);
  EXPECT_EQ(AddEventAction(0, "51st"), -97);
  EXPECT_EQ(GetEventActionCount(0), 50);
  EXPECT_EQ(GetEventActionCount(1), -1);
}

TEST_F(EventsTest, NewActionIsAllZeroApartFromItsName) {
  ASSERT_EQ(AddEvent("1"), 0);
  // Leave rubbish in the slot first, as a removed action would.
  std::memset(&vl::Model().events[0].actions[0], 0x5A, sizeof(vl::EventAction));
  ASSERT_EQ(AddEventAction(0, "new"), 0);
  const vl::EventAction& action = vl::Model().events[0].actions[0];
  EXPECT_STREQ(action.name, "new");
  EXPECT_EQ(action.name[63], 0);
  EXPECT_EQ(action.type, 0);
  EXPECT_EQ(action.source, 0);
  EXPECT_EQ(action.params.volume, 0);
  EXPECT_EQ(action.params.loggerOpt.Size, 0);
  for (uint8_t flag : action.applyFlags) EXPECT_EQ(flag, 0);
}

TEST_F(EventsTest, ActionLookupRemoveAndRename) {
  ASSERT_EQ(AddEvent("1"), 0);
  EXPECT_EQ(GetEventActionIndex(0, "a"), -2);
  for (const char* name : {"a", "b", "c"}) ASSERT_EQ(AddEventAction(0, name), 0);
  struct Case {
    int event;
    const char* name;
    int expected;
  } lookups[] = {{1, "a", -1}, {0, nullptr, -3}, {0, "", -3}, {0, "d", -4}, {0, "B", 1}};
  for (const Case& c : lookups) EXPECT_EQ(GetEventActionIndex(c.event, c.name), c.expected);

  EXPECT_EQ(RemoveEventAction(0, "A"), 0);
  EXPECT_STREQ(GetEventActionName(0, 0), "c");  // the last moved in
  EXPECT_STREQ(GetEventActionName(0, 1), "b");
  EXPECT_EQ(GetEventActionName(0, 2), nullptr);
  EXPECT_EQ(RemoveEventAction(0, "zzz"), -4);

  const std::string name64(64, 'n');
  struct Rename {
    const char* from;
    const char* to;
    int expected;
  } renames[] = {{"x", "y", -1},  {"b", nullptr, -2}, {"b", "", -2},
                 {"b", name64.c_str(), -96}, {"b", "C", -3}, {"b", "B", 0}};
  for (const Rename& r : renames) EXPECT_EQ(RenameEventAction(0, r.from, r.to), r.expected);
  EXPECT_STREQ(GetEventActionName(0, 1), "B");
  EXPECT_EQ(RenameEventAction(5, "B", "x"), -1);
}

TEST_F(EventsTest, TypeSourceAndFlags) {
  ASSERT_EQ(AddEvent("1"), 0);
  ASSERT_EQ(AddEventAction(0, "a"), 0);
  struct Case {
    int event, action;
    int expected;
  } bad[] = {{1, 0, -1}, {-1, 0, -1}, {0, 1, -2}, {0, -1, -2}};
  for (const Case& c : bad) {
    EXPECT_EQ(GetEventActionType(c.event, c.action), c.expected);
    EXPECT_EQ(SetEventActionType(c.event, c.action, 1), c.expected);
    EXPECT_EQ(GetEventActionSourceID(c.event, c.action), c.expected);
    EXPECT_EQ(SetEventActionSourceID(c.event, c.action, 1), c.expected);
    EXPECT_EQ(SetEventActionSourceParam(c.event, c.action, 6, 1), c.expected);
    EXPECT_EQ(GetEventActionSourceParam(c.event, c.action, 128), 0);
  }
  EXPECT_EQ(SetEventActionType(0, 0, 256 + 254), 0);
  EXPECT_EQ(GetEventActionType(0, 0), 254);
  EXPECT_EQ(SetEventActionSourceID(0, 0, 257), 0);
  EXPECT_EQ(GetEventActionSourceID(0, 0), 1);

  EXPECT_EQ(SetEventActionSourceParam(0, 0, VL_APPLY_OUTPUT_POSITION, 1), 0);
  EXPECT_EQ(GetEventActionSourceParam(0, 0, 128), 1);
  EXPECT_EQ(SetEventActionSourceParam(0, 0, VL_APPLY_CONTRAST, 258), 0);
  EXPECT_EQ(GetEventActionSourceParam(0, 0, 144), 2);
  EXPECT_EQ(GetEventActionSourceParam(0, 0, 145), 0);
  EXPECT_EQ(GetEventActionSourceParam(0, 0, 200), 0);
  EXPECT_EQ(SetEventActionSourceParam(0, 0, 145, 1), -2);
  EXPECT_EQ(SetEventActionSourceParam(0, 0, 127, 1), -2);
  EXPECT_EQ(SetEventActionSourceParam(0, 0, 0, 1), -2);
  EXPECT_EQ(SetEventActionSourceParam(0, 0, VL_PARAM_ROTATE_ANGLE, 4550), 0);
  EXPECT_FLOAT_EQ(vl::Model().events[0].actions[0].params.rotateAngle, 45.5f);
}

}  // namespace
