#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/model_tables.h"
#include "engine/core/positions.h"
#include "tests/model/model_fixture.h"

namespace {

using PositionsTest = ModelTest;

struct Rect {
  float left, top, right, bottom;
};

Rect RectOf(int index) {
  return {GetPositionRectF(index, 0), GetPositionRectF(index, 1), GetPositionRectF(index, 2),
          GetPositionRectF(index, 3)};
}

TEST_F(PositionsTest, BuiltinTable) {
  struct Case {
    int index;
    const char* name;
    Rect rect;
    int renderOrder, volume;
  } cases[] = {
      {0, "# DISABLED", {0, 0, 0, 0}, 0, 0},
      {1, "_Audio Only", {0, 0, 0, 0}, 0, 100},
      {2, "_Full - Topmost", {0, 0, 100, 100}, 255, 100},
      {3, "_Full", {0, 0, 100, 100}, 1, 100},
      {4, "Small - Top Left", {2, 2, 33, 33}, 3, 100},
      {5, "Small - Top Center", {34.5f, 2, 65.5f, 33}, 3, 100},
      {11, "Small - Middle Center", {34.5f, 34.5f, 65.5f, 65.5f}, 3, 100},
      {12, "Small - Middle Right", {67, 34.5f, 98, 65.5f}, 3, 100},
      {16, "Quarter - Bottom Right", {50, 50, 100, 100}, 2, 100},
      {19, "Rear View Mirror", {27.5f, 3, 72.5f, 23}, 2, 100},
      {21, "Half - Right", {50, 0, 100, 100}, 2, 100},
  };
  ASSERT_EQ(GetPositionCount(), 22);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(GetPositionName(c.index), c.name);
    Rect r = RectOf(c.index);
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
    EXPECT_EQ(GetPositionRenderOrder(c.index), c.renderOrder);
    EXPECT_EQ(GetPositionVolume(c.index), c.volume);
  }
  EXPECT_EQ(GetPositionRect(GetPositionIndex("Small - Top Center"), 0), 3450);
  EXPECT_EQ(GetPositionName(22), nullptr);
  EXPECT_EQ(GetPositionName(-1), nullptr);
}

TEST_F(PositionsTest, LookupIgnoresCaseAndReportsEachFailure) {
  EXPECT_EQ(GetPositionIndex("half - top"), 17);
  EXPECT_EQ(GetPositionIndex("HALF - TOP"), 17);
  EXPECT_EQ(GetPositionIndex(nullptr), -2);
  EXPECT_EQ(GetPositionIndex(""), -2);
  EXPECT_EQ(GetPositionIndex("Half-Top"), -3);
  vl::EmptyModelTables();
  EXPECT_EQ(GetPositionIndex("Half - Top"), -1);
}

TEST_F(PositionsTest, ProtectedPositionsRefuseEveryChange) {
  struct Case {
    int index;
    int expected;
  } protection[] = {{-1, -1}, {0, -2}, {3, -2}, {4, 0}, {21, 0}, {22, -1}};
  for (const Case& c : protection) EXPECT_EQ(IsPositionProtected(c.index), c.expected) << c.index;

  for (int index = 0; index < 4; ++index) {
    const std::string name = GetPositionName(index);
    SCOPED_TRACE(name);
    EXPECT_EQ(SetPositionRect(index, 0, 5.0f), -99);
    EXPECT_EQ(SetPositionRenderOrder(index, 9), -99);
    EXPECT_EQ(SetPositionVolume(index, 9), -99);
    EXPECT_EQ(RenamePosition(name.c_str(), "Other"), -99);
    EXPECT_EQ(RemovePosition(name.c_str()), -99);
  }
  EXPECT_EQ(GetPositionCount(), 22);
  EXPECT_EQ(GetPositionRectF(3, 2), 100.0f);
  // Copying a protected position is allowed.
  EXPECT_EQ(CopyPosition("_Full", "My Full"), 0);
  EXPECT_EQ(GetPositionRenderOrder(22), 1);
}

TEST_F(PositionsTest, AddPositionNamesAndLimits) {
  const std::string name63(63, 'a');
  const std::string name64(64, 'b');
  struct Case {
    const char* name;
    int expected;
  } cases[] = {
      {name63.c_str(), 0}, {name64.c_str(), -96}, {nullptr, -1},
      {"", -1},            {"small - top left", -3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddPosition(c.name), c.expected) << (c.name ? c.name : "(null)");
  int added = GetPositionIndex(name63.c_str());
  ASSERT_EQ(added, 22);
  EXPECT_EQ(RectOf(added).left, 25.0f);
  EXPECT_EQ(RectOf(added).bottom, 75.0f);
  EXPECT_EQ(GetPositionRenderOrder(added), 4);
  EXPECT_EQ(GetPositionVolume(added), 100);
}

TEST_F(PositionsTest, TableFullAt100) {
  for (int i = GetPositionCount(); i < 100; ++i)
    ASSERT_EQ(AddPosition(("P" + std::to_string(i)).c_str()), 0);
  EXPECT_EQ(AddPosition("One too many"), -97);
  EXPECT_EQ(CopyPosition("P50", "One too many"), -97);
  EXPECT_EQ(CopyResizePosition(50, 50), 50);
  EXPECT_EQ(GetPositionCount(), 100);
  // Name faults are still reported first.
  EXPECT_EQ(AddPosition("P60"), -3);
}

TEST_F(PositionsTest, CopyPositionCodes) {
  ASSERT_EQ(AddPosition("Mine"), 0);
  ASSERT_EQ(SetPositionRect(22, 0, 11.0f), 0);
  ASSERT_EQ(SetPositionVolume(22, 40), 0);
  const std::string name64(64, 'x');
  struct Case {
    const char* from;
    const char* to;
    int expected;
  } cases[] = {
      {nullptr, "X", -1}, {"Mine", "", -1},           {"Mine", name64.c_str(), -96},
      {"Nope", "X", -3},  {"Mine", "HALF - TOP", -4}, {"mine", "Copy", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CopyPosition(c.from, c.to), c.expected);
  int copy = GetPositionIndex("Copy");
  ASSERT_EQ(copy, 23);
  EXPECT_EQ(GetPositionRectF(copy, 0), 11.0f);
  EXPECT_EQ(GetPositionVolume(copy), 40);
  EXPECT_STREQ(GetPositionName(copy), "Copy");
}

TEST_F(PositionsTest, RenameRefusesMissingNamesAndAllowsCaseChanges) {
  ASSERT_EQ(AddPosition("Corner"), 0);
  const std::string name64(64, 'x');
  struct Case {
    const char* from;
    const char* to;
    int expected;
  } cases[] = {
      {"Nope", "X", -1},
      {nullptr, "X", -1},
      {"Corner", nullptr, -2},
      {"Corner", "", -2},
      {"Corner", name64.c_str(), -96},
      {"Corner", "half - top", -3},
      {"Corner", "CORNER", 0},  // only the case changes
  };
  for (const Case& c : cases) EXPECT_EQ(RenamePosition(c.from, c.to), c.expected);
  EXPECT_STREQ(GetPositionName(22), "CORNER");
  EXPECT_EQ(GetPositionCount(), 23);
}

TEST_F(PositionsTest, RectSidesAndBytes) {
  ASSERT_EQ(AddPosition("Edit"), 0);
  EXPECT_EQ(SetPositionRect(22, 4, 1.0f), -2);
  EXPECT_EQ(SetPositionRect(99, 0, 1.0f), -1);
  EXPECT_EQ(SetPositionRect(22, 3, 120.5f), 0);  // stored as given
  EXPECT_EQ(GetPositionRectF(22, 3), 120.5f);
  EXPECT_EQ(GetPositionRect(22, 3), 12050);
  EXPECT_EQ(GetPositionRectF(22, -1), 0.0f);
  EXPECT_EQ(GetPositionRect(99, 0), 0);
  EXPECT_EQ(SetPositionRenderOrder(22, 260), 0);
  EXPECT_EQ(GetPositionRenderOrder(22), 4);  // low 8 bits
  EXPECT_EQ(SetPositionVolume(22, -1), 0);
  EXPECT_EQ(GetPositionVolume(22), 255);
  EXPECT_EQ(GetPositionVolume(99), 0);
  EXPECT_EQ(SetPositionVolume(99, 5), -1);
}

TEST_F(PositionsTest, RectInHundredthsSaturatesAndMapsNanToZero) {
  ASSERT_EQ(AddPosition("Wild"), 0);
  struct Case {
    float value;
    int expected;
  } cases[] = {
      {1e30f, INT_MAX},
      {-1e30f, INT_MIN},
      {std::numeric_limits<float>::infinity(), INT_MAX},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {0.125f, 12},  // 12.5 rounds to the even neighbour
      {0.135f, 14},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetPositionRect(22, 0, c.value), 0);
    EXPECT_EQ(GetPositionRect(22, 0), c.expected) << c.value;
  }
}

TEST_F(PositionsTest, CopyResizePushesTheRectangleInsideTheFrame) {
  int index = CopyResizePosition(GetPositionIndex("Small - Top Left"), 200);
  ASSERT_EQ(index, 22);
  EXPECT_STREQ(GetPositionName(index), "Small - Top Left #22-resized");
  Rect r = RectOf(index);
  EXPECT_FLOAT_EQ(r.left, 0.0f);
  EXPECT_FLOAT_EQ(r.top, 0.0f);
  EXPECT_FLOAT_EQ(r.right, 62.0f);
  EXPECT_FLOAT_EQ(r.bottom, 62.0f);
  EXPECT_EQ(GetPositionRenderOrder(index), 3);

  // Beyond 100 on the far side: Small - Bottom Right by 300 percent gives
  // 93 x 93 pushed to the right and bottom borders.
  int far = CopyResizePosition(GetPositionIndex("Small - Bottom Right"), 300);
  Rect f = RectOf(far);
  EXPECT_FLOAT_EQ(f.right, 100.0f);
  EXPECT_FLOAT_EQ(f.left, 7.0f);
  // Half size stays centred; sizes cap at 100.
  int half = CopyResizePosition(GetPositionIndex("Half - Top"), 50);
  Rect h = RectOf(half);
  EXPECT_FLOAT_EQ(h.left, 25.0f);
  EXPECT_FLOAT_EQ(h.right, 75.0f);
  EXPECT_FLOAT_EQ(h.top, 12.5f);
  EXPECT_FLOAT_EQ(h.bottom, 37.5f);
  int capped = CopyResizePosition(GetPositionIndex("Half - Top"), 400);
  EXPECT_FLOAT_EQ(RectOf(capped).right - RectOf(capped).left, 100.0f);
}

TEST_F(PositionsTest, CopyResizeMakesNothingWhenItShouldNot) {
  int mirror = GetPositionIndex("Rear View Mirror");
  EXPECT_EQ(CopyResizePosition(mirror, 0), mirror);
  EXPECT_EQ(CopyResizePosition(mirror, 100), mirror);
  EXPECT_EQ(CopyResizePosition(3, 50), 3);    // protected
  EXPECT_EQ(CopyResizePosition(22, 50), 22);  // no such position
  EXPECT_EQ(CopyResizePosition(-5, 50), -5);
  EXPECT_EQ(GetPositionCount(), 22);
}

TEST_F(PositionsTest, CopyResizeNamingChain) {
  // Occupy the plain name and the first letters of the chain.
  ASSERT_EQ(AddPosition("Half - Left #22-resized"), 0);
  ASSERT_EQ(AddPosition("Half - Left #24-resized"), 0);
  ASSERT_EQ(AddPosition("Half - Left #24-resized-A"), 0);
  ASSERT_EQ(GetPositionCount(), 25);
  // Index 25 is free, so the plain name is used.
  int first = CopyResizePosition(20, 50);
  EXPECT_STREQ(GetPositionName(first), "Half - Left #25-resized");
  // Make the next index's name and -A taken: -B is chosen.
  ASSERT_EQ(AddPosition("Half - Left #27-resized"), 0);
  ASSERT_EQ(AddPosition("half - left #27-resized-a"), 0);
  ASSERT_EQ(RemovePosition("Half - Left #22-resized"), 0);  // count back to 27
  ASSERT_EQ(GetPositionCount(), 27);
  int second = CopyResizePosition(20, 50);
  EXPECT_STREQ(GetPositionName(second), "Half - Left #27-resized-B");
}

TEST_F(PositionsTest, CopyResizeGivesUpAfterZ) {
  // The plain name and -A to -Z: 27 names, so the copy would be made at
  // index 22 + 27 = 49.
  const std::string base = "Half - Left #49-resized";
  ASSERT_EQ(AddPosition(base.c_str()), 0);
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    ASSERT_EQ(AddPosition((base + "-" + letter).c_str()), 0);
  ASSERT_EQ(GetPositionCount(), 49);
  EXPECT_EQ(CopyResizePosition(20, 50), 20);
  EXPECT_EQ(GetPositionCount(), 49);
}

TEST_F(PositionsTest, CopyResizeCutsLongNamesTo49Bytes) {
  const std::string longName(63, 'n');
  ASSERT_EQ(AddPosition(longName.c_str()), 0);
  int copy = CopyResizePosition(22, 50);
  ASSERT_EQ(copy, 23);
  EXPECT_EQ(std::string(GetPositionName(copy)), std::string(49, 'n') + " #23-resized");
}

TEST_F(PositionsTest, RemoveFifthOfThirtyMovesTheLastAndRepointsSourcesAndActions) {
  for (int i = 22; i < 30; ++i) ASSERT_EQ(AddPosition(("P" + std::to_string(i)).c_str()), 0);
  ASSERT_EQ(GetPositionCount(), 30);
  AddSources(4);
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_OUTPUT_POSITION, 5), 0);
  ASSERT_EQ(SetSourceParam(1, VL_PARAM_OUTPUT_POSITION, 29), 0);
  ASSERT_EQ(SetSourceParam(2, VL_PARAM_OUTPUT_POSITION, 12), 0);
  ASSERT_EQ(SetSourceParam(3, VL_PARAM_OUTPUT_POSITION, 28), 0);

  // Actions storing 5 and 29, with and without the position flag: the
  // stored byte is remapped whatever the flag says.
  int e, a1, a2, a3;
  AddAction("10", "to5", 2, VL_ACTION_CHANGE_SETTINGS, &e, &a1);
  ASSERT_EQ(SetEventActionSourceParam(e, a1, VL_PARAM_OUTPUT_POSITION, 5), 0);
  ASSERT_EQ(SetEventActionSourceParam(e, a1, VL_APPLY_OUTPUT_POSITION, 1), 0);
  AddAction("10", "to29", 3, VL_ACTION_CHANGE_SETTINGS, &e, &a2);
  ASSERT_EQ(SetEventActionSourceParam(e, a2, VL_PARAM_OUTPUT_POSITION, 29), 0);
  ASSERT_EQ(SetEventActionSourceParam(e, a2, VL_APPLY_OUTPUT_POSITION, 1), 0);
  AddAction("10", "unflagged29", 2, VL_ACTION_FADE_IN, &e, &a3);
  ASSERT_EQ(SetEventActionSourceParam(e, a3, VL_PARAM_OUTPUT_POSITION, 29), 0);

  const std::string name5 = GetPositionName(5);
  ASSERT_EQ(RemovePosition(name5.c_str()), 0);
  EXPECT_EQ(GetPositionCount(), 29);
  EXPECT_STREQ(GetPositionName(5), "P29");
  EXPECT_EQ(GetPositionIndex(name5.c_str()), -3);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_OUTPUT_POSITION), 0);
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 5);
  EXPECT_EQ(GetSourceParam(2, VL_PARAM_OUTPUT_POSITION), 12);
  EXPECT_EQ(GetSourceParam(3, VL_PARAM_OUTPUT_POSITION), 28);
  const vl::EventRecord& event = vl::Model().events[e];
  EXPECT_EQ(event.actions[a1].params.outputPosition, 0);
  EXPECT_EQ(event.actions[a2].params.outputPosition, 5);
  EXPECT_EQ(event.actions[a3].params.outputPosition, 5);
  // The editor sees the effective positions after the event.
  EXPECT_EQ(GetEventActionSourceParam(e, a1, VL_PARAM_OUTPUT_POSITION), 0);
  EXPECT_EQ(GetEventActionSourceParam(e, a2, VL_PARAM_OUTPUT_POSITION), 5);
}

TEST_F(PositionsTest, RemoveTheLastPositionSendsItsUsersToDisabled) {
  ASSERT_EQ(AddPosition("Last"), 0);
  AddSources(1);
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_OUTPUT_POSITION, 22), 0);
  EXPECT_EQ(RemovePosition("nope"), -3);
  EXPECT_EQ(RemovePosition(""), -2);
  EXPECT_EQ(RemovePosition("LAST"), 0);
  EXPECT_EQ(GetPositionCount(), 22);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_OUTPUT_POSITION), 0);
}

TEST_F(PositionsTest, ChangesBumpTheModelRevision) {
  uint32_t before = GetModelRevision();
  ASSERT_EQ(AddPosition("Rev"), 0);
  uint32_t afterAdd = GetModelRevision();
  EXPECT_NE(afterAdd, before);
  EXPECT_EQ(SetPositionRect(3, 0, 1.0f), -99);  // refused: no change
  EXPECT_EQ(GetModelRevision(), afterAdd);
  ASSERT_EQ(SetPositionVolume(22, 50), 0);
  EXPECT_NE(GetModelRevision(), afterAdd);
}

}  // namespace
