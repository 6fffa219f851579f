#include <cstring>
#include <tuple>

#include "engine/core/effective_settings.h"
#include "engine/core/model_tables.h"
#include "tests/model/model_fixture.h"

namespace {

using EffectiveSettingsTest = ModelTest;

// A parameter of source as it is after event (by time text).
int After(const char* time, int source, int param) {
  const vl::SourceParams* settings = vl::GetEventSourcePointer(GetEventIndex(time), source);
  EXPECT_NE(settings, nullptr);
  if (!settings) return -1000;
  switch (param) {
    case VL_PARAM_OUTPUT_POSITION: return settings->outputPosition;
    case VL_PARAM_VOLUME: return settings->volume;
    case VL_PARAM_TRANSPARENCY: return settings->transparency;
    case VL_PARAM_COLOR: return settings->color;
    case VL_PARAM_BRIGHTNESS: return settings->brightness;
    default: ADD_FAILURE() << "param " << param; return -1000;
  }
}

TEST_F(EffectiveSettingsTest, EachActionTypeLeavesItsMark) {
  struct Case {
    int type;
    int param;
    int expected;
  } cases[] = {
      {VL_ACTION_FADE_OUT, VL_PARAM_TRANSPARENCY, 100},
      {VL_ACTION_FLASH_OFF, VL_PARAM_TRANSPARENCY, 100},
      {VL_ACTION_AUDIO_FADE_OUT, VL_PARAM_VOLUME, 0},
      {VL_ACTION_EXPAND_FULL, VL_PARAM_OUTPUT_POSITION, 3},
      {VL_ACTION_ZOOM_OUT, VL_PARAM_OUTPUT_POSITION, 0},
      {VL_ACTION_LIGHTS_OFF, VL_PARAM_BRIGHTNESS, 0},
      {VL_ACTION_COLOR_OUT, VL_PARAM_COLOR, 0},
      {VL_ACTION_FADE_IN, VL_PARAM_TRANSPARENCY, 0},
      {VL_ACTION_SPIN_LEFT, VL_PARAM_OUTPUT_POSITION, 4},
      {VL_ACTION_ZOOM_IN, VL_PARAM_OUTPUT_POSITION, 4},
      {VL_ACTION_COLOR_IN, VL_PARAM_COLOR, 100},
      {VL_ACTION_LIGHTS_ON, VL_PARAM_BRIGHTNESS, 100},
      {VL_ACTION_END_VIDEO, VL_PARAM_OUTPUT_POSITION, 4},
      {VL_ACTION_JUMP_TO_NEXT_EVENT, VL_PARAM_OUTPUT_POSITION, 4},
      {100, VL_PARAM_OUTPUT_POSITION, 4},  // unused types change nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    vl::NewModel();
    AddSources(2);  // source 1 sits on "Small - Top Left" (4)
    int e, a;
    AddAction("5", "act", 1, c.type, &e, &a);
    ASSERT_EQ(AddEvent("10"), 0);
    EXPECT_EQ(After("5", 1, c.param), c.expected);
    EXPECT_EQ(After("10", 1, c.param), c.expected);  // carried forward
    EXPECT_EQ(GetEventActionSourceParam(e, a, c.param), c.expected);
    // The other source is untouched.
    EXPECT_EQ(After("10", 0, VL_PARAM_OUTPUT_POSITION), 3);
  }
}

TEST_F(EffectiveSettingsTest, FadeOutCarriesTransparencyUntilChangeSettingsSetsIt) {
  AddSources(1);
  int e5, fade, e10, change;
  AddAction("5", "fade", 0, VL_ACTION_FADE_OUT, &e5, &fade);
  AddAction("10", "show", 0, VL_ACTION_CHANGE_SETTINGS, &e10, &change);
  ASSERT_EQ(AddEvent("20"), 0);
  ASSERT_EQ(SetEventActionSourceParam(e10, change, VL_PARAM_TRANSPARENCY, 30), 0);
  // Without its flag the value is not applied.
  EXPECT_EQ(GetEventActionSourceParam(e10, change, VL_PARAM_TRANSPARENCY), 100);
  EXPECT_EQ(After("20", 0, VL_PARAM_TRANSPARENCY), 100);
  ASSERT_EQ(SetEventActionSourceParam(e10, change, VL_APPLY_TRANSPARENCY, 1), 0);
  EXPECT_EQ(GetEventActionSourceParam(e5, fade, VL_PARAM_TRANSPARENCY), 100);
  EXPECT_EQ(GetEventActionSourceParam(e10, change, VL_PARAM_TRANSPARENCY), 30);
  EXPECT_EQ(After("20", 0, VL_PARAM_TRANSPARENCY), 30);
  // The source's own settings never change.
  EXPECT_EQ(GetSourceParam(0, VL_PARAM_TRANSPARENCY), 0);
}

TEST_F(EffectiveSettingsTest, EventsAreWalkedInTimeOrderNotTableOrder) {
  AddSources(1);
  int e20, a20, e10, a10;
  // Added later in time first: at 20 s the volume is 20, at 10 s 10.
  AddAction("20", "v20", 0, VL_ACTION_CHANGE_SETTINGS, &e20, &a20);
  AddAction("10", "v10", 0, VL_ACTION_CHANGE_SETTINGS, &e10, &a10);
  for (auto [e, a, v] : {std::tuple{e20, a20, 20}, std::tuple{e10, a10, 10}}) {
    ASSERT_EQ(SetEventActionSourceParam(e, a, VL_PARAM_VOLUME, v), 0);
    ASSERT_EQ(SetEventActionSourceParam(e, a, VL_APPLY_VOLUME, 1), 0);
  }
  ASSERT_EQ(AddEvent("15"), 0);
  ASSERT_EQ(AddEvent("1"), 0);
  EXPECT_EQ(After("1", 0, VL_PARAM_VOLUME), 100);
  EXPECT_EQ(After("15", 0, VL_PARAM_VOLUME), 10);
  EXPECT_EQ(After("20", 0, VL_PARAM_VOLUME), 20);
}

TEST_F(EffectiveSettingsTest, ChangeSettingsCopiesEveryFlaggedGroup) {
  AddSources(1);
  int e, a;
  AddAction("5", "all", 0, VL_ACTION_CHANGE_SETTINGS, &e, &a);
  struct Case {
    int param;
    int value;
    int flag;
  } cases[] = {
      {VL_PARAM_OUTPUT_POSITION, 17, 128}, {VL_PARAM_CROP_TOP, 500, 129},
      {VL_PARAM_CROP_RIGHT, 9000, 129},    {VL_PARAM_VOLUME, 50, 130},
      {VL_PARAM_TRANSPARENCY, 40, 131},    {VL_PARAM_CHROMA_ENABLED, 1, 132},
      {VL_PARAM_CHROMA_BLUE, 200, 132},    {VL_PARAM_CHROMA_BRIGHTNESS_RANGE, 9, 132},
      {VL_PARAM_COLOR, 60, 133},           {VL_PARAM_BRIGHTNESS, 70, 134},
      {VL_PARAM_MIRRORING, 3, 135},        {VL_PARAM_ROTATE_ANGLE, 4550, 136},
      {VL_PARAM_SHARPNESS, 80, 137},       {VL_PARAM_KEEP_RATIO, 2, 138},
      {VL_PARAM_AUDIO_OPTS, 4, 140},       {VL_PARAM_SHOW_TITLE, 2, 142},
      {VL_PARAM_COLOR_CHANS, 9, 143},      {VL_PARAM_CONTRAST, 90, 144},
  };
  for (const Case& c : cases) ASSERT_EQ(SetEventActionSourceParam(e, a, c.param, c.value), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    int before = GetEventActionSourceParam(e, a, c.param);
    ASSERT_EQ(SetEventActionSourceParam(e, a, c.flag, 1), 0);
    EXPECT_EQ(GetEventActionSourceParam(e, a, c.param), c.value);
    ASSERT_EQ(SetEventActionSourceParam(e, a, c.flag, 0), 0);
    EXPECT_EQ(GetEventActionSourceParam(e, a, c.param), before);
  }
}

TEST_F(EffectiveSettingsTest, DisableOtherSources) {
  AddSources(3);  // on 3, 4, 5
  int e20, disable, keep, e30, end;
  AddAction("20", "disable", 0, VL_ACTION_DISABLE_OTHER_SOURCES, &e20, &disable);
  AddAction("20", "keep", 1, VL_ACTION_FLASH, &e20, &keep);
  ASSERT_EQ(AddEvent("10"), 0);
  AddAction("30", "end", 2, VL_ACTION_END_VIDEO, &e30, &end);
  // Before the event nothing changes.
  EXPECT_EQ(After("10", 0, VL_PARAM_OUTPUT_POSITION), 3);
  EXPECT_EQ(After("10", 2, VL_PARAM_OUTPUT_POSITION), 5);
  // The action's own source is disabled too: it has no other action.
  EXPECT_EQ(After("20", 0, VL_PARAM_OUTPUT_POSITION), 0);
  EXPECT_EQ(After("20", 1, VL_PARAM_OUTPUT_POSITION), 4);
  EXPECT_EQ(After("20", 2, VL_PARAM_OUTPUT_POSITION), 0);
  EXPECT_EQ(After("30", 2, VL_PARAM_OUTPUT_POSITION), 0);  // and later

  // Another action of source 0 in that event keeps it; EndVideo or
  // JumpToNextEvent would not.
  int other;
  AddAction("20", "jump", 0, VL_ACTION_JUMP_TO_NEXT_EVENT, &e20, &other);
  EXPECT_EQ(After("20", 0, VL_PARAM_OUTPUT_POSITION), 0);
  AddAction("20", "fadein", 0, VL_ACTION_FADE_IN, &e20, &other);
  EXPECT_EQ(After("20", 0, VL_PARAM_OUTPUT_POSITION), 3);
}

TEST_F(EffectiveSettingsTest, LeaderboardIconsShowOnlyAtTheirEvent) {
  AddSources(1);
  int e5, set, e10, later;
  AddAction("5", "standings", 0, VL_ACTION_CHANGE_SETTINGS, &e5, &set);
  AddAction("10", "flash", 0, VL_ACTION_FLASH, &e10, &later);
  VlLeaderOptions leader;
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LEADER, &leader, sizeof leader), 0);
  leader.Rows = 200;  // a byte: may claim more rows than there are, and is held to 25
  std::memset(leader.IconOpt, 1, sizeof leader.IconOpt);
  std::memset(leader.Pad886, 0x77, sizeof leader.Pad886);
  ASSERT_EQ(SetEventActionSourceRecord(e5, set, VL_PARAM_LEADER, &leader, sizeof leader), 0);
  ASSERT_EQ(SetEventActionSourceParam(e5, set, VL_APPLY_LEADER, 1), 0);

  VlLeaderOptions at5, at10;
  ASSERT_EQ(GetEventActionSourceRecord(e5, set, VL_PARAM_LEADER, &at5, sizeof at5), 0);
  for (uint8_t icon : at5.IconOpt) EXPECT_EQ(icon, 1);
  ASSERT_EQ(GetEventActionSourceRecord(e10, later, VL_PARAM_LEADER, &at10, sizeof at10), 0);
  EXPECT_EQ(at10.Rows, 25);
  for (uint8_t icon : at10.IconOpt) EXPECT_EQ(icon, 0);
  // Clearing stops at the 25 rows: what follows is intact.
  EXPECT_EQ(at10.Pad886[0], 0x77);
  VlLoggerConf conf;
  ASSERT_EQ(GetEventActionSourceRecord(e10, later, VL_PARAM_LOGGER_CONF, &conf, sizeof conf), 0);
  EXPECT_EQ(conf.Size, 1052);
  EXPECT_EQ(conf.TimeCol[0], 0);
}

TEST_F(EffectiveSettingsTest, LoggerGroupCopiesBothRecords) {
  AddSources(1);
  int e, a;
  AddAction("5", "logger", 0, VL_ACTION_CHANGE_SETTINGS, &e, &a);
  VlLoggerOpt opt;
  VlLoggerConf conf;
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), 0);
  ASSERT_EQ(GetSourceRecord(0, VL_PARAM_LOGGER_CONF, &conf, sizeof conf), 0);
  opt.Layout = 2;
  std::strcpy(conf.TimeCol, "t");
  ASSERT_EQ(SetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), 0);
  ASSERT_EQ(SetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_CONF, &conf, sizeof conf), 0);
  VlLoggerOpt optAfter;
  VlLoggerConf confAfter;
  ASSERT_EQ(GetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, &optAfter, sizeof optAfter), 0);
  EXPECT_EQ(optAfter.Layout, 6);  // not flagged yet
  ASSERT_EQ(SetEventActionSourceParam(e, a, VL_APPLY_LOGGER, 1), 0);
  ASSERT_EQ(GetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, &optAfter, sizeof optAfter), 0);
  ASSERT_EQ(GetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_CONF, &confAfter, sizeof confAfter),
            0);
  EXPECT_EQ(optAfter.Layout, 2);
  EXPECT_STREQ(confAfter.TimeCol, "t");
  // Argument checks of the action record forms.
  EXPECT_EQ(GetEventActionSourceRecord(1, 0, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), -1);
  EXPECT_EQ(GetEventActionSourceRecord(e, 1, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), -2);
  EXPECT_EQ(GetEventActionSourceRecord(e, a, 19, &opt, sizeof opt), -2);
  EXPECT_EQ(GetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, &opt, 10), -3);
  EXPECT_EQ(SetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, &opt, 1), -3);
  EXPECT_EQ(SetEventActionSourceRecord(e, 3, VL_PARAM_LOGGER_OPT, nullptr, 0), -2);
  // Null restores the defaults in the action's copy.
  ASSERT_EQ(SetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, nullptr, 0), 0);
  ASSERT_EQ(GetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, &optAfter, sizeof optAfter), 0);
  EXPECT_EQ(optAfter.Layout, 6);
}

TEST_F(EffectiveSettingsTest, BadIndexesReadAsNone) {
  AddSources(2);
  int e, a;
  AddAction("5", "ghost", 42, VL_ACTION_CHANGE_SETTINGS, &e, &a);
  // An action naming no source: nothing to show, nobody affected.
  EXPECT_EQ(GetEventActionSourceParam(e, a, VL_PARAM_VOLUME), 0);
  VlLoggerOpt opt;
  EXPECT_EQ(GetEventActionSourceRecord(e, a, VL_PARAM_LOGGER_OPT, &opt, sizeof opt), -2);
  EXPECT_EQ(vl::GetEventSourcePointer(e, 42), nullptr);
  EXPECT_EQ(vl::GetEventSourcePointer(1, 0), nullptr);
  EXPECT_EQ(vl::GetEventSourcePointer(-1, 0), nullptr);

  // A stored position past the table (as a loaded file could hold) reads
  // as "# DISABLED".
  ASSERT_EQ(SetEventActionSourceID(e, a, 1), 0);
  vl::Model().events[e].actions[a].params.outputPosition = 90;
  ASSERT_EQ(SetEventActionSourceParam(e, a, VL_APPLY_OUTPUT_POSITION, 1), 0);
  EXPECT_EQ(GetEventActionSourceParam(e, a, VL_PARAM_OUTPUT_POSITION), 0);
  // The action count itself is a byte: past 50 it reads as 50.
  vl::Model().events[e].actionCount = 200;
  EXPECT_EQ(GetEventActionCount(e), 50);
  EXPECT_EQ(GetEventActionSourceParam(e, a, VL_PARAM_VOLUME), 100);
}

TEST_F(EffectiveSettingsTest, AnUnreachableEventStillShowsItsOwnActions) {
  AddSources(1);
  int e, a;
  AddAction("5", "fade", 0, VL_ACTION_FADE_OUT, &e, &a);
  std::strcpy(vl::Model().events[e].name, "99:00:00.00");
  EXPECT_EQ(GetEventActionSourceParam(e, a, VL_PARAM_TRANSPARENCY), 100);
}

}  // namespace
