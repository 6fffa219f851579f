// The file header and the counts: which magics, releases, record sizes,
// flag counts and counts a load accepts, and the code of each refusal.
#include <functional>

#include "tests/project/load_fixture.h"
#include "tests/support/engine_messages.h"

namespace loadtest {
namespace {

constexpr char kParamsSkip[] = "Skipping 16 bytes when loading project's source main struct!";

struct HeaderCase {
  const char* name;
  std::function<void(Layout&)> change;
  int code;
  int paramsSkipLines = 0;
};

void ExpectSmallProjectLoaded() {
  const vl::ModelTables& m = vl::Model();
  ASSERT_EQ(m.positionCount, 5);
  EXPECT_STREQ(m.positions[4].name, "Left half");
  EXPECT_EQ(m.positions[4].left, 4.0f);
  EXPECT_EQ(m.positions[4].volume, 80);
  ASSERT_EQ(m.sourceCount, 2);
  EXPECT_STREQ(m.sourceInfo[1].name, "Board");
  EXPECT_STREQ(m.sourceInfo[1].fileName, "*LB*");
  EXPECT_EQ(m.sourceInfo[0].startTime, 1.5f);
  EXPECT_EQ(m.sourceParams[0].outputPosition, 4);
  ASSERT_EQ(m.eventCount, 2);
  EXPECT_STREQ(m.events[1].name, "0:01:02.50");
  ASSERT_EQ(m.events[1].actionCount, 2);
  EXPECT_STREQ(m.events[1].actions[1].name, "Fade");
  EXPECT_EQ(m.events[1].actions[1].type, vl::kActionFadeOut);
  EXPECT_EQ(m.events[1].actions[1].source, 1);
  EXPECT_EQ(m.events[1].actions[1].params.volume, 41);
  EXPECT_EQ(m.events[1].actions[1].applyFlags[3], 1);
  EXPECT_EQ(m.events[1].actions[1].applyFlags[4], 0);
}

TEST_F(LoadTest, HeaderTable) {
  auto magic = [](const char* m) { return [m](Layout& l) { l.magic = m; }; };
  auto release = [](int r) { return [r](Layout& l) { l.release = r; }; };
  const int ours = vl::kProjectPositionSize, info = vl::kProjectSourceInfoSize,
            params = vl::kProjectSourceParamsSize, action = vl::kProjectActionSize;
  const HeaderCase cases[] = {
      {"VLP1", [](Layout&) {}, 0},
      {"ZMQ2 reads like VLP1", magic("ZMQ2"), 0},
      {"ZMQ2 has no release floor", [](Layout& l) { l.magic = "ZMQ2"; l.release = 20081114; }, 0},
      {"ZMQ1", magic("ZMQ1"), 0},
      {"ZMQ3", magic("ZMQ3"), -3},
      {"ZMQ0", magic("ZMQ0"), -3},
      {"VLP2 is a newer format", magic("VLP2"), -2000},
      {"VLP3", magic("VLP3"), -999},
      {"VLPx", magic("VLPx"), -999},
      {"unknown magic", magic("RIFF"), -5},
      {"release 20081114", release(20081114), -6},
      {"release 20081115", release(20081115), 0},
      {"position size 0", [](Layout& l) { l.positionSize = 0; }, -7},
      {"position size -1", [](Layout& l) { l.positionSize = -1; }, -7},
      {"position size newer", [&](Layout& l) { l.positionSize = ours + 16; }, 0},
      {"position size 65536", [](Layout& l) { l.positionSize = 65536; }, -7},
      {"source info size 0", [](Layout& l) { l.infoSize = 0; }, -8},
      {"source info size -1", [](Layout& l) { l.infoSize = -1; }, -8},
      {"source info size newer", [&](Layout& l) { l.infoSize = info + 16; }, 0},
      {"source info size 65536", [](Layout& l) { l.infoSize = 65536; }, -8},
      {"source params size 0", [](Layout& l) { l.paramsSize = 0; }, -9},
      {"source params size -1", [](Layout& l) { l.paramsSize = -1; }, -9},
      // Two sources and three actions, each with 16 unknown bytes.
      {"source params size newer", [&](Layout& l) { l.paramsSize = params + 16; }, 0, 5},
      {"source params size 65536", [](Layout& l) { l.paramsSize = 65536; }, -9},
      {"action size 0", [](Layout& l) { l.actionSize = 0; }, -10},
      {"action size -1", [](Layout& l) { l.actionSize = -1; }, -10},
      {"action size newer", [&](Layout& l) { l.actionSize = action + 16; }, 0},
      {"action size as written", [](Layout& l) { l.actionSize = vl::kProjectActionWrittenSize; }, 0},
      {"action size 65536", [](Layout& l) { l.actionSize = 65536; }, -10},
      {"17 apply flags", [](Layout& l) { l.flagCount = 17; }, 0},
      {"18 apply flags", [](Layout& l) { l.flagCount = 18; }, -11},
      {"-1 apply flags", [](Layout& l) { l.flagCount = -1; }, -11},
      {"3 positions", [](Layout& l) { l.positionCount = 3; }, -13},
      {"101 positions", [](Layout& l) { l.positionCount = 101; }, -13},
      {"101 sources", [](Layout& l) { l.sourceCount = 101; }, -16},
      {"251 events", [](Layout& l) { l.eventCount = 251; }, -20},
  };
  auto small = SmallProject();
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Layout layout;
    c.change(layout);
    vltest::LogTail log;
    ASSERT_EQ(Load(Write(*small, layout)), c.code);
    EXPECT_EQ(log.count(kParamsSkip), size_t(c.paramsSkipLines));
    if (c.code == 0) {
      ExpectSmallProjectLoaded();
      // Older releases lack records of ours, which their lines name.
      if (layout.release == vl::kAppRelease && !layout.zmq1()) {
        EXPECT_EQ(log.count("Skipping"), size_t(c.paramsSkipLines));
      }
    } else {
      ExpectNewProject();
      EXPECT_EQ(log.count("LoadProject() failed with code " + std::to_string(c.code)), 1u);
    }
  }
}

TEST_F(LoadTest, FewerApplyFlagsLeaveTheRestClear) {
  auto small = SmallProject();
  Layout layout;
  layout.flagCount = 12;
  ASSERT_EQ(Load(Write(*small, layout)), 0);
  const vl::EventAction& action = vl::Model().events[1].actions[0];
  EXPECT_EQ(action.applyFlags[9], 1);
  EXPECT_EQ(action.applyFlags[12], 0);  // stored as 1 in the model written
  EXPECT_EQ(action.applyFlags[15], 0);
  EXPECT_STREQ(vl::Model().events[1].actions[1].name, "Fade");
}

TEST_F(LoadTest, NewerReleaseShowsItsBoxOnceAndLoads) {
  vltest::MessageCapture boxes;
  auto small = SmallProject();
  Layout layout;
  layout.release = vl::kAppRelease + 1;
  layout.paramsSize = vl::kProjectSourceParamsSize + 16;
  ASSERT_EQ(Load(Write(*small, layout)), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].first, VL_LOG_INFO);
  EXPECT_EQ(boxes.boxes[0].second.rfind(
                "This project file was created with a newer release of this program. For better "
                "compatibility, it is recommended that you download the latest release from ",
                0),
            0u);
  ExpectSmallProjectLoaded();

  layout.release = vl::kAppRelease;
  ASSERT_EQ(Load(Write(*small, layout)), 0);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(LoadTest, AllTwoHundredFiftyEventsLoad) {
  auto m = SmallProject();
  for (int e = 0; e < vl::kMaxEvents; ++e) {
    vl::EventRecord& event = m->events[e];
    std::memset(&event, 0, 20);
    const std::string name = "0:0" + std::to_string(e / 60) + ":" + std::to_string(e % 60 / 10) +
                             std::to_string(e % 10) + ".00";
    vl::StoreFieldText(event.name, name);
  }
  m->eventCount = vl::kMaxEvents;
  ASSERT_EQ(Load(Write(*m)), 0);
  ASSERT_EQ(vl::Model().eventCount, vl::kMaxEvents);
  EXPECT_STREQ(vl::Model().events[249].name, "0:04:09.00");
  EXPECT_EQ(vl::Model().settings.fadeLength, 17);
}

}  // namespace
}  // namespace loadtest
