// The leaderboard's kept texts never show stale standings: a record drawn
// frame after frame gives the bytes of a record drawn once, and the fast
// drawing gives the bytes of the pixel-by-pixel reference over random
// standings, fonts and times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/leader_options.h"
#include "engine/leaderboard/leader_source.h"
#include "engine/render/overlay/leader_reference.h"
#include "engine/render/overlay/leader_render.h"
#include "tests/support/fresh_engine.h"

namespace {

std::unique_ptr<vl::LeaderData> NewRecord() {
  auto data = std::make_unique<vl::LeaderData>();
  vl::LeaderResetOpts(&data->options);
  data->frame.assign(vl::kLeaderPictureBytes, 0);
  return data;
}

// A record in the same state as `from` but with nothing kept between frames.
std::unique_ptr<vl::LeaderData> FreshCopy(const vl::LeaderData& from) {
  auto data = NewRecord();
  data->options = from.options;
  data->previous = from.previous;
  data->check = from.check;
  data->changeTime = from.changeTime;
  data->font = from.font;
  data->arrowTenths = from.arrowTenths;
  return data;
}

template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

class LeaderCacheTest : public vltest::NewProjectTest {};

TEST_F(LeaderCacheTest, KeptTextsFollowEveryChangeOfTheStandingsAndFont) {
  auto kept = NewRecord();
  vl::LeaderOptions& o = kept->options;
  o.ShowRank = 1;
  for (int m = 0; m < 10; ++m) {
    SetText(o.Num[m], std::to_string(m + 1));
    SetText(o.Name[m], "Driver " + std::to_string(m + 1));
  }
  struct Step {
    const char* what;
    std::function<void(vl::LeaderData&)> change;
  };
  const Step steps[] = {
      {"a name", [](vl::LeaderData& d) { SetText(d.options.Name[3], "Someone Else"); }},
      {"a number", [](vl::LeaderData& d) { SetText(d.options.Num[3], "99"); }},
      {"two positions swapped",
       [](vl::LeaderData& d) {
         std::swap(d.options.Name[0], d.options.Name[1]);
         std::swap(d.options.Num[0], d.options.Num[1]);
       }},
      {"a name made long",
       [](vl::LeaderData& d) { SetText(d.options.Name[5], "Maximilian Gutierrez"); }},
      {"a name shortened in place", [](vl::LeaderData& d) { d.options.Name[5][3] = '\0'; }},
      {"the Comic font", [](vl::LeaderData& d) { d.font = 1; }},
      {"a name in Comic", [](vl::LeaderData& d) { SetText(d.options.Name[2], "Zed"); }},
      {"back to Standard", [](vl::LeaderData& d) { d.font = 0; }},
      {"ranks off", [](vl::LeaderData& d) { d.options.ShowRank = 0; }},
      {"ranks on, scrolled",
       [](vl::LeaderData& d) {
         d.options.ShowRank = 1;
         d.options.DisplayStart = 4;
       }},
      {"a number removed", [](vl::LeaderData& d) { SetText(d.options.Num[6], ""); }},
  };
  float time = 0;
  ASSERT_EQ(vl::LeaderDraw(*kept, time), 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::vector<uint8_t> before = kept->frame;
    step.change(*kept);
    kept->check = true;
    time += 0.5f;
    auto fresh = FreshCopy(*kept);
    ASSERT_EQ(vl::LeaderDraw(*kept, time), 0);
    ASSERT_EQ(vl::LeaderDraw(*fresh, time), 0);
    EXPECT_NE(kept->frame, before) << "the change does not show";
    EXPECT_EQ(kept->frame, fresh->frame);
    // And again without a change: the kept texts alone.
    ASSERT_EQ(vl::LeaderDraw(*kept, time), 0);
    EXPECT_EQ(kept->frame, fresh->frame);
  }
}

// Standings that exercise every rule: empty, short, long and unterminated
// texts, bytes outside printable ASCII, any DisplayStart, ranks, arrows,
// colours and a bad font number.
class RandomBoards {
 public:
  explicit RandomBoards(uint32_t seed) : random_(seed) {}

  void Fill(vl::LeaderData& d) {
    vl::LeaderOptions& o = d.options;
    o.Rows = uint8_t(Pick(0, 255));
    o.DisplayStart = uint8_t(Pick(0, 3) == 0 ? Pick(0, 40) : Pick(0, 16));
    o.DisplayCount = uint8_t(Pick(0, 12));
    o.BackColor = Pick(0, 2) == 0 ? 0xFFFFFFFFu : Colour();
    o.ShowRank = uint8_t(Pick(0, 2));
    o.RankColor = Colour();
    o.NameColor = Colour();
    o.UpArrowColor = Colour();
    o.UpArrowOpt = uint8_t(Pick(0, 2));
    for (int m = 0; m < vl::kLeaderMaxRows; ++m) ChangePosition(d, m);
    d.font = uint8_t(Pick(0, 20) == 0 ? 2 : Pick(0, 1));
    d.arrowTenths = uint8_t(Pick(0, 40));
  }

  void ChangePosition(vl::LeaderData& d, int m) {
    vl::LeaderOptions& o = d.options;
    o.CarColor[m] = Colour();
    o.NumColor[m] = Colour();
    o.IconOpt[m] = uint8_t(Pick(0, 2));
    Text(o.Num[m], sizeof o.Num[m]);
    Text(o.Name[m], sizeof o.Name[m]);
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  float Time() { return float(Pick(0, 400)) / 40.0f; }

 private:
  uint32_t Colour() { return uint32_t(random_()) & 0xFFFFFF; }
  void Text(char* field, size_t size) {
    std::memset(field, 0, size);
    const int kind = Pick(0, 5);
    if (kind == 0) return;                                                    // empty
    const size_t length = kind == 1 ? size : size_t(Pick(1, int(size) - 1));  // full: no terminator
    for (size_t i = 0; i < length; ++i)
      field[i] = Pick(0, 30) == 0 ? char(Pick(128, 255)) : char(Pick(32, 126));
  }

  std::mt19937 random_;
};

TEST_F(LeaderCacheTest, FastDrawingMatchesTheReferenceByteForByte) {
  RandomBoards boards(20260611);
  for (int board = 0; board < 60; ++board) {
    auto fast = NewRecord();
    boards.Fill(*fast);
    auto reference = FreshCopy(*fast);
    for (int frame = 0; frame < 12; ++frame) {
      SCOPED_TRACE("board " + std::to_string(board) + " frame " + std::to_string(frame));
      const float time = boards.Time();
      ASSERT_EQ(vl::LeaderDraw(*fast, time), 0);
      ASSERT_EQ(vl::LeaderDrawReference(*reference, time), 0);
      ASSERT_EQ(fast->frame, reference->frame);
      ASSERT_EQ(fast->changeTime, reference->changeTime);
      // Between frames: an event moves some drivers, or the project's
      // settings change; both records get the same.
      const int what = boards.Pick(0, 3);
      if (what == 0) {
        for (int n = boards.Pick(1, 3); n > 0; --n)
          boards.ChangePosition(*fast, boards.Pick(0, 24));
        fast->check = true;
      } else if (what == 1) {
        fast->font = uint8_t(boards.Pick(0, 1));
        fast->options.ShowRank = uint8_t(boards.Pick(0, 1));
        fast->options.DisplayStart = uint8_t(boards.Pick(0, 16));
        fast->check = true;
      }
      reference->options = fast->options;
      reference->check = fast->check;
      reference->font = fast->font;
    }
  }
}

}  // namespace
