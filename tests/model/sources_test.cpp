#include <climits>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/model_tables.h"
#include "engine/core/sources.h"
#include "tests/model/model_fixture.h"

namespace {

using SourcesTest = ModelTest;

TEST_F(SourcesTest, DefaultPlacementWalksTheSmallPositions) {
  // Added one by one: "_Full", then the nine small positions in order,
  // then back to "_Full" once the candidate passes "Small - Middle Right".
  const int expected[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 3, 3};
  for (int i = 0; i < int(std::size(expected)); ++i) {
    ASSERT_EQ(AddSource(("Cam " + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(GetSourceParam(i, VL_PARAM_OUTPUT_POSITION), expected[i]) << i;
  }
  EXPECT_STREQ(GetSourceName(0), "Cam 0");
  EXPECT_STREQ(GetPositionName(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION)), "Small - Top Left");
}

TEST_F(SourcesTest, DefaultPlacementFollowsTableOrder) {
  AddSources(2);  // on 3 and 4
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_OUTPUT_POSITION, 4), 0);
  ASSERT_EQ(SetSourceParam(1, VL_PARAM_OUTPUT_POSITION, 3), 0);
  // Walking in table order: source 0 (4) does not match 3, source 1 (3)
  // moves the candidate to 4.
  ASSERT_EQ(AddSource("Third"), 0);
  EXPECT_EQ(GetSourceParam(2, VL_PARAM_OUTPUT_POSITION), 4);
}

TEST_F(SourcesTest, DefaultPlacementNeedsTheCandidateToExist) {
  // With the small positions removed, the candidate is not a position.
  for (int i = 21; i >= 4; --i) ASSERT_EQ(RemovePosition(GetPositionName(i)), 0);
  AddSources(2);
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 3);
}

TEST_F(SourcesTest, ResetSevenWithExtendOnThreeSources) {
  AddSources(3);
  EXPECT_EQ(ResetSource(7, 1), 0);
  ASSERT_EQ(GetSourceCount(), 8);
  for (int i = 3; i <= 7; ++i) {
    char name[16];
    snprintf(name, sizeof name, "MEDIA %03d", i);
    EXPECT_STREQ(GetSourceName(i), name);
    // Each new slot sees the ones made before it.
    EXPECT_EQ(GetSourceParam(i, VL_PARAM_OUTPUT_POSITION), 3 + i) << i;
  }
  EXPECT_STREQ(GetSourceName(0), "S0");
}

TEST_F(SourcesTest, ResetOfOneSlot) {
  AddSources(3);
  ASSERT_EQ(SetSourceFileName(1, "/media/a.mp4"), 0);
  ASSERT_EQ(SetSourceParam(1, VL_PARAM_VOLUME, 7), 0);
  EXPECT_EQ(ResetSource(1, 0), 0);
  EXPECT_STREQ(GetSourceName(1), "MEDIA 001");
  EXPECT_STREQ(GetSourceFileName(1), "");
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_VOLUME), 100);
  // Sources on 3 and 5 remain: the candidate stops at 4.
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 4);
  EXPECT_EQ(GetSourceCount(), 3);
  // Outside 0..99 nothing happens; without extend the count stays.
  EXPECT_EQ(ResetSource(100, 1), 0);
  EXPECT_EQ(ResetSource(-1, 1), 0);
  EXPECT_EQ(ResetSource(9, 0), 0);
  EXPECT_EQ(GetSourceCount(), 3);
}

TEST_F(SourcesTest, DefaultsOfEveryParameter) {
  AddSources(1);
  struct Case {
    int param;
    int expected;
  } cases[] = {
      {1, 3},   {2, 0},    {3, 0},    {4, 10000}, {5, 10000}, {6, 100},  {7, 0},
      {8, 0},   {9, 0},    {10, 255}, {11, 0},    {12, 16},   {13, 32},  {14, 100},
      {15, 100}, {16, 0},  {17, 0},   {18, 100},  {19, 0},    {20, 0},   {21, 0},
      {22, 0},  {23, 0},   {24, 7},   {25, 100},  {26, 0},    {0, 0},    {27, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSourceParam(0, c.param), c.expected) << c.param;
  EXPECT_STREQ(GetSourceTimeParam(0, 0), "00:00:00.00");
  EXPECT_STREQ(GetSourceTimeParam(0, 1), "99:00:00.00");
  EXPECT_STREQ(GetSourceTimeParam(0, 2), "00:00:00.00");
  EXPECT_STREQ(GetSourceFileName(0), "");
}

TEST_F(SourcesTest, SetAndGetParameters) {
  AddSources(1);
  struct Case {
    int param;
    int value;
    int result;
    int readBack;
  } cases[] = {
      {17, 4550, 0, 4550},          // 45.5 degrees
      {2, -250, 0, -250},           // floats keep their sign
      {5, 12345, 0, 12345},
      {6, 300, 0, 44},              // low 8 bits
      {24, 15, 0, 15},
      {1, 500, 0, 0},               // not a position: "# DISABLED"
      {1, -1, 0, 0},
      {1, 21, 0, 21},
      {1, 22, 0, 0},
      {0, 5, -2, 0},
      {27, 5, -2, 0},
      {20, 12345, 0, 0},            // records answer 0 through the int form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    EXPECT_EQ(SetSourceParam(0, c.param, c.value), c.result);
    EXPECT_EQ(GetSourceParam(0, c.param), c.readBack);
  }
  EXPECT_EQ(SetSourceParam(1, 6, 5), -1);
  EXPECT_EQ(SetSourceParam(-1, 6, 5), -1);
  EXPECT_EQ(GetSourceParam(1, 6), 0);
}

TEST_F(SourcesTest, FloatAnswersSaturateAndMapNanToZero) {
  AddSources(1);
  vl::SourceParams& params = *vl::GetSourceParams(0);
  struct Case {
    float value;
    int expected;
  } cases[] = {
      {1e30f, INT_MAX},
      {-1e30f, INT_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {-std::numeric_limits<float>::infinity(), INT_MIN},
  };
  for (const Case& c : cases) {
    params.rotateAngle = c.value;
    params.cropLeft = c.value;
    EXPECT_EQ(GetSourceParam(0, VL_PARAM_ROTATE_ANGLE), c.expected);
    EXPECT_EQ(GetSourceParam(0, VL_PARAM_CROP_LEFT), c.expected);
  }
}

TEST_F(SourcesTest, TimeParameters) {
  AddSources(1);
  EXPECT_EQ(SetSourceTimeParam(0, 0, "1:05.5"), 0);
  EXPECT_STREQ(GetSourceTimeParam(0, 0), "00:01:05.50");
  EXPECT_EQ(SetSourceTimeParam(0, 2, "not a time"), 0);  // read without validation
  EXPECT_STREQ(GetSourceTimeParam(0, 2), "00:00:00.00");
  EXPECT_EQ(SetSourceTimeParam(0, 3, "1"), -2);
  EXPECT_EQ(SetSourceTimeParam(1, 0, "1"), -1);
  EXPECT_EQ(SetSourceTimeParam(0, 1, nullptr), 0);
  EXPECT_STREQ(GetSourceTimeParam(0, 1), "00:00:00.00");
  EXPECT_EQ(GetSourceTimeParam(0, 3), nullptr);
  EXPECT_EQ(GetSourceTimeParam(1, 0), nullptr);
}

TEST_F(SourcesTest, NamesAndLimits) {
  const std::string name63(63, 's');
  const std::string name64(64, 's');
  EXPECT_EQ(AddSource(nullptr), -1);
  EXPECT_EQ(AddSource(""), -1);
  EXPECT_EQ(AddSource(name64.c_str()), -96);
  EXPECT_EQ(AddSource(name63.c_str()), 0);
  const std::string upper63(63, 'S');
  EXPECT_EQ(AddSource(upper63.c_str()), -3);  // same name, other case
  EXPECT_EQ(GetSourceIndex(upper63.c_str()), 0);
  EXPECT_EQ(GetSourceIndex(""), -2);
  EXPECT_EQ(GetSourceIndex("missing"), -3);
  AddSources(100);
  EXPECT_EQ(GetSourceCount(), 100);
  EXPECT_EQ(AddSource("101st"), -97);
  EXPECT_EQ(CopySource("S5", "101st"), -97);
  EXPECT_EQ(ResetSource(99, 1), 0);
  EXPECT_EQ(GetSourceCount(), 100);
}

TEST_F(SourcesTest, EmptyTableLookups) {
  EXPECT_EQ(GetSourceIndex("x"), -1);
  EXPECT_EQ(RemoveSource("x"), -1);
  EXPECT_EQ(GetSourceName(0), nullptr);
  EXPECT_EQ(GetSourceFileName(0), nullptr);
}

TEST_F(SourcesTest, CopySourceCopiesBothRecords) {
  AddSources(1);
  ASSERT_EQ(SetSourceFileName(0, "/media/in.mov"), 0);
  ASSERT_EQ(SetSourceTimeParam(0, 2, "12"), 0);
  ASSERT_EQ(SetSourceParam(0, VL_PARAM_CONTRAST, 80), 0);
  const std::string name64(64, 'c');
  struct Case {
    const char* from;
    const char* to;
    int expected;
  } cases[] = {
      {"", "X", -1},    {"S0", nullptr, -1}, {"S0", name64.c_str(), -96},
      {"nope", "X", -3}, {"S0", "s0", -4},   {"s0", "Copy", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CopySource(c.from, c.to), c.expected);
  ASSERT_EQ(GetSourceCount(), 2);
  EXPECT_STREQ(GetSourceName(1), "Copy");
  EXPECT_STREQ(GetSourceFileName(1), "/media/in.mov");
  EXPECT_STREQ(GetSourceTimeParam(1, 2), "00:00:12.00");
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_CONTRAST), 80);
}

TEST_F(SourcesTest, RenameRefusesMissingNamesAndAllowsCaseChanges) {
  AddSources(2);
  const std::string name64(64, 'r');
  struct Case {
    const char* from;
    const char* to;
    int expected;
  } cases[] = {
      {"nope", "X", -1},  {nullptr, "X", -1}, {"S0", nullptr, -2}, {"S0", "", -2},
      {"S0", name64.c_str(), -96}, {"S0", "s1", -3}, {"S0", "s0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameSource(c.from, c.to), c.expected);
  EXPECT_STREQ(GetSourceName(0), "s0");
}

TEST_F(SourcesTest, FileNames) {
  AddSources(1);
  const std::string longest(1023, 'f');
  const std::string tooLong(1024, 'f');
  EXPECT_EQ(SetSourceFileName(1, "/x"), -1);
  EXPECT_EQ(SetSourceFileName(0, tooLong.c_str()), -3);
  EXPECT_STREQ(GetSourceFileName(0), "");
  EXPECT_EQ(SetSourceFileName(0, longest.c_str()), 0);
  EXPECT_EQ(std::string(GetSourceFileName(0)), longest);
  // With no media kind known, choosing a file changes no setting.
  ASSERT_EQ(SetSourceFileName(0, "/media/clip.wav"), 0);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_OUTPUT_POSITION), 3);
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_KEEP_RATIO), 0);
  uint32_t revision = GetModelRevision();
  EXPECT_EQ(SetSourceFileName(0, "/media/clip.wav"), 0);  // the same file
  EXPECT_EQ(GetModelRevision(), revision);
  EXPECT_EQ(SetSourceFileName(0, "/media/CLIP.wav"), 0);  // case counts
  EXPECT_STREQ(GetSourceFileName(0), "/media/CLIP.wav");
  EXPECT_EQ(SetSourceFileName(0, nullptr), 0);
  EXPECT_STREQ(GetSourceFileName(0), "");
}

}  // namespace
