// The adjustments choosing a file makes, with the media layer's answer
// given by a fake probe.
#include <cstring>
#include <string>

#include "engine/core/media_hooks.h"
#include "tests/model/model_fixture.h"

namespace {

// The kind is the number after the last '#' of the path ("clip#5").
int KindFromName(const char* path) {
  const char* hash = std::strrchr(path, '#');
  return hash ? std::atoi(hash + 1) : 0;
}

int g_importCalls = 0;
int g_importResult = 0;

int FakeImport(vl::LeaderOptions* options, const char*) {
  ++g_importCalls;
  std::strcpy(options->Name[0], "Imported");
  return g_importResult;
}

class MediaKindTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    vl::SetMediaKindProbe(KindFromName);
    vl::SetLeaderboardImporter(FakeImport);
    g_importCalls = 0;
    g_importResult = 0;
    AddSources(2);  // source 1 on "Small - Top Left"
  }
};

TEST_F(MediaKindTest, AdjustmentsByKind) {
  struct Case {
    int kind;
    int position;
    int keepRatio;
  } cases[] = {
      {1, 4, 1}, {9, 4, 1},  {13, 4, 1}, {6, 4, 1},  // stills and dataloggers
      {5, 1, 0}, {8, 1, 0},  {12, 1, 0},             // audio only
      {0, 4, 0}, {2, 4, 0},  {7, 4, 0},  {11, 4, 0},  // no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(ResetSource(1, 0), 0);
    const std::string path = "/media/file#" + std::to_string(c.kind);
    ASSERT_EQ(SetSourceFileName(1, path.c_str()), 0);
    EXPECT_STREQ(GetSourceFileName(1), path.c_str());
    EXPECT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), c.position);
    EXPECT_EQ(GetSourceParam(1, VL_PARAM_KEEP_RATIO), c.keepRatio);
  }
}

TEST_F(MediaKindTest, TheSamePathAgainChangesNothing) {
  ASSERT_EQ(SetSourceFileName(1, "/media/talk#5"), 0);
  ASSERT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 1);
  ASSERT_EQ(SetSourceParam(1, VL_PARAM_OUTPUT_POSITION, 4), 0);
  ASSERT_EQ(SetSourceFileName(1, "/media/talk#5"), 0);
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 4);
}

TEST_F(MediaKindTest, LeaderboardFilesMoveIntoTheProject) {
  ASSERT_EQ(SetSourceFileName(1, "/boards/race.vllb#10"), 0);
  EXPECT_STREQ(GetSourceFileName(1), "*LB*");
  EXPECT_EQ(g_importCalls, 1);
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_KEEP_RATIO), 1);
  VlLeaderOptions leader;
  ASSERT_EQ(GetSourceRecord(1, VL_PARAM_LEADER, &leader, sizeof leader), 0);
  EXPECT_STREQ(leader.Name[0], "Imported");

  // Read with problems still counts as imported.
  g_importResult = -99;
  ASSERT_EQ(SetSourceFileName(0, "/boards/partial.vllb#10"), 0);
  EXPECT_STREQ(GetSourceFileName(0), "*LB*");

  // A file that cannot be read keeps its path, so the user sees which.
  g_importResult = -2;
  ASSERT_EQ(SetSourceFileName(1, "/boards/broken.vllb#10"), 0);
  EXPECT_STREQ(GetSourceFileName(1), "/boards/broken.vllb#10");
}

TEST_F(MediaKindTest, TheMarkerItselfIsNotImported) {
  vl::SetMediaKindProbe([](const char*) { return int(vl::kMediaKindLeaderboard); });
  ASSERT_EQ(SetSourceFileName(1, "*LB*"), 0);
  EXPECT_STREQ(GetSourceFileName(1), "*LB*");
  EXPECT_EQ(g_importCalls, 0);
  EXPECT_EQ(GetSourceParam(1, VL_PARAM_KEEP_RATIO), 1);
}

}  // namespace
