// When the leaderboard's up arrow shows: how new options are noticed and
// restart its time, its blinking in fifths of the flash time, the solid
// arrow, times before the change and no flash time at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/leader_options.h"
#include "engine/leaderboard/leader_source.h"
#include "engine/render/overlay/leader_render.h"
#include "tests/support/fresh_engine.h"

namespace {

constexpr uint32_t kArrow = 0x00C000;
constexpr uint32_t kRank = 0x0000FF;

class LeaderArrowTest : public vltest::NewProjectTest {
 protected:
  // Position 0 gained a place; ranks are shown, so the rank band holds
  // either the arrow or the rank.
  void SetUp() override {
    NewProjectTest::SetUp();
    vl::LeaderResetOpts(&data_.options);
    data_.options.UpArrowColor = kArrow;
    data_.options.RankColor = kRank;
    data_.options.ShowRank = 1;
    std::strcpy(data_.options.Num[0], "4");
    std::strcpy(data_.options.Name[0], "Dee");
    data_.options.IconOpt[0] = 1;
    data_.frame.assign(vl::kLeaderPictureBytes, 0);
  }

  // Draws at `time` and tells what slot 0's rank band shows: 'A' the arrow,
  // 'r' the rank, '.' nothing, '?' a mixture.
  char RankBandAt(float time) {
    EXPECT_EQ(vl::LeaderDraw(data_, time), 0);
    bool arrow = false, rank = false, other = false;
    for (int y = 2; y < 18; ++y)
      for (int x = 4; x < 20; ++x) {
        const uint8_t* p = &data_.frame[(size_t(y) * 200 + size_t(x)) * 4];
        const uint32_t colour = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
        if (p[3] == 0) continue;
        arrow |= colour == kArrow;
        rank |= colour == kRank;
        other |= colour != kArrow && colour != kRank;
      }
    if (other || (arrow && rank)) return '?';
    return arrow ? 'A' : rank ? 'r' : '.';
  }
  bool ArrowAt(float time) { return RankBandAt(time) == 'A'; }

  // New options applied at `time`, as an event does.
  void ChangeAt(float time) {
    data_.options.DisplayCount = uint8_t(data_.options.DisplayCount == 10 ? 9 : 10);
    data_.check = true;
    EXPECT_EQ(vl::LeaderDraw(data_, time), 0);
  }

  vl::LeaderData data_;
};

struct BlinkCase {
  float elapsed;
  bool shown;
};

// With a flash time of 2 s: on, off, on, off, on in steps of 0.4 s.
const BlinkCase kFlashing[] = {{0.0f, true},   {0.2f, true},  {0.39f, true}, {0.4f, false},
                               {0.79f, false}, {0.8f, true},  {1.19f, true}, {1.2f, false},
                               {1.59f, false}, {1.6f, true},  {1.99f, true}, {2.0f, false},
                               {2.5f, false},  {60.0f, false}};

TEST_F(LeaderArrowTest, FlashingArrowBlinksInFifthsThenGoes) {
  ChangeAt(0.0f);  // the first frame sees options it has not seen
  ASSERT_EQ(data_.changeTime, 0.0f);
  for (const BlinkCase& c : kFlashing) EXPECT_EQ(ArrowAt(c.elapsed), c.shown) << "at " << c.elapsed;
}

TEST_F(LeaderArrowTest, BlinkingCountsFromTheLastChange) {
  ChangeAt(0.0f);
  ChangeAt(8.0f);  // 8 + the elapsed times below are exact in float
  const BlinkCase cases[] = {{0.0f, true},  {0.25f, true},  {0.5f, false}, {0.75f, false},
                             {1.0f, true},  {1.25f, false}, {1.5f, false}, {1.75f, true},
                             {2.0f, false}, {3.0f, false}};
  for (const BlinkCase& c : cases)
    EXPECT_EQ(ArrowAt(8.0f + c.elapsed), c.shown) << "at +" << c.elapsed;
}

TEST_F(LeaderArrowTest, SolidArrowStaysForTheWholeFlashTime) {
  for (uint8_t solid : {0, 2, 255}) {
    SCOPED_TRACE(int(solid));
    data_.options.UpArrowOpt = solid;
    ChangeAt(0.0f);
    for (const BlinkCase& c : kFlashing)
      EXPECT_EQ(ArrowAt(c.elapsed), c.elapsed < 2.0f) << "at " << c.elapsed;
  }
}

TEST_F(LeaderArrowTest, FlashTimeIsInTenthsOfASecond) {
  data_.arrowTenths = 10;  // 1 s: fifths of 0.2 s
  ChangeAt(0.0f);
  const BlinkCase cases[] = {{0.1f, true},  {0.3f, false}, {0.5f, true},
                             {0.7f, false}, {0.9f, true},  {1.0f, false}};
  for (const BlinkCase& c : cases) EXPECT_EQ(ArrowAt(c.elapsed), c.shown) << "at " << c.elapsed;
}

TEST_F(LeaderArrowTest, NoFlashTimeShowsNoArrow) {
  data_.arrowTenths = 0;
  for (uint8_t option : {1, 0}) {
    data_.options.UpArrowOpt = option;
    ChangeAt(0.0f);
    EXPECT_EQ(RankBandAt(0.0f), 'r') << "UpArrowOpt " << int(option);
  }
}

TEST_F(LeaderArrowTest, BeforeTheChangeTheFlashIsInAnOffPhase) {
  ChangeAt(0.0f);
  ChangeAt(5.0f);
  // A frame earlier than the change (scrubbing back): the flashing arrow
  // is off and the rank shows; the change time stays.
  EXPECT_EQ(RankBandAt(4.0f), 'r');
  EXPECT_EQ(data_.changeTime, 5.0f);
  // A solid arrow does not blink, so it shows there too.
  data_.options.UpArrowOpt = 0;
  EXPECT_EQ(RankBandAt(4.0f), 'A');
}

TEST_F(LeaderArrowTest, OnlyIconOptOneShowsTheArrow) {
  for (uint8_t icon : {0, 2, 255}) {
    data_.options.IconOpt[0] = icon;
    ChangeAt(0.0f);
    EXPECT_EQ(RankBandAt(0.0f), 'r') << "IconOpt " << int(icon);
  }
}

TEST_F(LeaderArrowTest, TheSameOptionsAppliedAgainKeepTheArrowsTime) {
  ChangeAt(0.0f);
  data_.check = true;           // applied again, unchanged
  EXPECT_FALSE(ArrowAt(0.5f));  // still 0.5 s after the change: off
  EXPECT_EQ(data_.changeTime, 0.0f);
  EXPECT_FALSE(data_.check);
}

TEST_F(LeaderArrowTest, ChangesAreNoticedOnlyWhenFlaggedThenCopied) {
  ChangeAt(0.0f);
  data_.options.IconOpt[1] = 1;  // written without the flag
  EXPECT_FALSE(ArrowAt(3.0f));
  EXPECT_EQ(data_.changeTime, 0.0f);
  data_.check = true;
  EXPECT_TRUE(ArrowAt(3.0f));
  EXPECT_EQ(data_.changeTime, 3.0f);
  EXPECT_EQ(std::memcmp(&data_.previous, &data_.options, sizeof data_.options), 0);
}

TEST_F(LeaderArrowTest, EveryByteOfTheOptionsCounts) {
  // The size field, a colour, a name's byte after its text, the last
  // position's icon flag and the final padding byte.
  const size_t offsets[] = {0, 24, 400, 885, 887};
  ChangeAt(0.0f);
  float time = 10.0f;
  for (size_t offset : offsets) {
    SCOPED_TRACE(offset);
    reinterpret_cast<uint8_t*>(&data_.options)[offset] ^= 0x40;
    data_.check = true;
    EXPECT_EQ(vl::LeaderDraw(data_, time), 0);
    EXPECT_EQ(data_.changeTime, time);
    EXPECT_EQ(std::memcmp(&data_.previous, &data_.options, sizeof data_.options), 0);
    time += 10.0f;
  }
}

}  // namespace
