// A leaderboard as a project's source: choosing a leaderboard file imports
// its standings into the source and leaves the marker "*LB*" as the file,
// and records from the front end are held to what the board can show.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/api/velmora.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

class LeaderSource : public vltest::NewProjectTest {
 protected:
  int AddBoard() {
    EXPECT_EQ(AddSource("Board"), 0);
    return GetSourceIndex("Board");
  }
  static VlLeaderOptions Record(int source) {
    VlLeaderOptions o{};
    EXPECT_EQ(GetSourceRecord(source, VL_PARAM_LEADER, &o, sizeof o), 0);
    return o;
  }
};

TEST_F(LeaderSource, ALeaderboardFileIsImportedAndTheMarkerStored) {
  const std::string path = vltest::TestDir() + "/standings.vllb";
  vltest::WriteFile(path,
                    "VLLB1\nShowRank = 1\n*** Start Position ***\nPosNum = 21\nPosName = Lindqvist\n");
  const int board = AddBoard();
  ASSERT_EQ(SetSourceFileName(board, path.c_str()), 0);
  EXPECT_STREQ(GetSourceFileName(board), "*LB*");
  EXPECT_EQ(GetSourceParam(board, VL_PARAM_KEEP_RATIO), 1);
  const VlLeaderOptions o = Record(board);
  EXPECT_STREQ(o.Num[0], "21");
  EXPECT_STREQ(o.Name[0], "Lindqvist");
  EXPECT_EQ(o.ShowRank, 1);
}

TEST_F(LeaderSource, AFileThatCannotBeImportedKeepsTheStandings) {
  const int board = AddBoard();
  VlLeaderOptions mine = Record(board);
  std::strcpy(mine.Name[0], "Keller");
  ASSERT_EQ(SetSourceRecord(board, VL_PARAM_LEADER, &mine, sizeof mine), 0);
  // A leaderboard file of a version this program does not read.
  const std::string path = vltest::TestDir() + "/future.vllb";
  vltest::WriteFile(path, "VLLB2\nShowRank = 1\n");
  SetSourceFileName(board, path.c_str());
  EXPECT_STREQ(Record(board).Name[0], "Keller");
  EXPECT_STREQ(GetSourceFileName(board), path.c_str());  // not imported: the path stays
}

TEST_F(LeaderSource, TheMarkerIsALeaderboardInAnyCaseWithoutAFile) {
  ASSERT_FALSE(std::filesystem::exists("*lb*"));
  EXPECT_EQ(GetMediaFileType("*lb*"), 10);
  EXPECT_EQ(GetMediaFileType("*LB*"), 10);
  EXPECT_FALSE(std::filesystem::exists("*lb*"));
}

// Rows is a byte and names are bytes: a record from the front end may
// claim 200 rows or hold a line break, which a script or a file would
// carry as lines of their own.
TEST_F(LeaderSource, RecordsFromTheFrontEndAreHeldToWhatTheBoardShows) {
  const int board = AddBoard();
  VlLeaderOptions o = Record(board);
  o.Rows = 200;
  std::memcpy(o.Name[0], "Ann\nRows = 3", 13);
  std::memset(o.Num[1], '7', sizeof o.Num[1]);  // no terminating zero
  ASSERT_EQ(SetSourceRecord(board, VL_PARAM_LEADER, &o, sizeof o), 0);
  const VlLeaderOptions stored = Record(board);
  EXPECT_EQ(stored.Rows, 25);
  EXPECT_STREQ(stored.Name[0], "Ann Rows = 3");
  EXPECT_STREQ(stored.Num[1], "777");

  const std::string path = vltest::TestDir() + "/out.vllb";
  ASSERT_EQ(LeaderExportOpts(&stored, path.c_str()), 0);
  const std::string text = vltest::ReadFile(path);
  size_t positions = 0;
  for (size_t at = text.find("*** Start Position ***"); at != std::string::npos;
       at = text.find("*** Start Position ***", at + 1))
    ++positions;
  EXPECT_EQ(positions, 25u);
  VlLeaderOptions back{};
  ASSERT_EQ(LeaderImportOpts(&back, path.c_str()), 0);
  EXPECT_EQ(std::memcmp(&back, &stored, sizeof back), 0);
}

}  // namespace
