/* Builds a project through the public header alone, the way a front end
 * does: positions, sources and events; reads every parameter back; walks
 * the events in time order and reads each source's settings after each of
 * them. Exit status 0 means every check held. */
#include <stdio.h>
#include <string.h>

#include "engine/api/velmora.h"
#include "tests/capi/capi_check.h"

static void positions(void) {
  char name[80];
  CHECK_EQ(GetPositionCount(), 22);
  CHECK_EQ(GetPositionIndex("half - top"), 17);
  CHECK_EQ(GetPositionRect(GetPositionIndex("Small - Top Center"), 0), 3450);
  CHECK_EQ(SetPositionRect(3, 0, 1.0f), -99);
  CHECK_EQ(IsPositionProtected(2), -2);

  memset(name, 'p', 63);
  name[63] = '\0';
  CHECK_EQ(AddPosition(name), 0);
  name[63] = 'p';
  name[64] = '\0';
  CHECK_EQ(AddPosition(name), -96);
  CHECK_EQ(RenamePosition(GetPositionName(22), NULL), -2);
  CHECK_EQ(RenamePosition(GetPositionName(22), ""), -2);
  CHECK_EQ(RemovePosition(GetPositionName(22)), 0);

  CHECK_EQ(AddPosition("Pit Lane"), 0);
  CHECK_EQ(SetPositionRect(22, 0, 10.25f), 0);
  CHECK_EQ(GetPositionRect(22, 0), 1025);
  CHECK_EQ(SetPositionRenderOrder(22, 7), 0);
  CHECK_EQ(GetPositionRenderOrder(22), 7);
  CHECK_EQ(SetPositionVolume(22, 80), 0);
  CHECK_EQ(GetPositionVolume(22), 80);

  /* 23 positions now: the resized copy is number 23. */
  CHECK_EQ(CopyResizePosition(4, 200), 23);
  CHECK(strcmp(GetPositionName(23), "Small - Top Left #23-resized") == 0);
  CHECK_EQ(GetPositionRect(23, 2), 6200);
  CHECK_EQ(CopyResizePosition(19, 100), 19);
}

/* Value to set and value read back for every numbered parameter. */
static const int kParamValues[27][2] = {
    {0, 0},     {22, 22},   {150, 150}, {250, 250}, {9050, 9050}, {9900, 9900}, {300, 44},
    {10, 10},   {1, 1},     {12, 12},   {34, 34},   {56, 56},     {20, 20},     {40, 40},
    {90, 90},   {80, 80},   {2, 2},     {-4550, -4550}, {70, 70}, {1, 1},       {0, 0},
    {3, 3},     {0, 0},     {2, 2},     {9, 9},     {110, 110},   {0, 0},
};

static void sources(void) {
  int i, p;
  CHECK_EQ(AddSource("Onboard"), 0);
  CHECK_EQ(AddSource("Rear"), 0);
  CHECK_EQ(AddSource("Data"), 0);
  CHECK_EQ(AddSource("Standings"), 0);
  CHECK_EQ(GetSourceParam(0, VL_PARAM_OUTPUT_POSITION), 3);
  CHECK_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 4);
  CHECK_EQ(GetSourceParam(2, VL_PARAM_OUTPUT_POSITION), 5);
  CHECK_EQ(GetSourceParam(3, VL_PARAM_OUTPUT_POSITION), 6);
  CHECK_EQ(RenameSource("rear", NULL), -2);
  CHECK_EQ(RenameSource("rear", "REAR"), 0);

  CHECK_EQ(SetSourceFileName(0, "/media/onboard.mp4"), 0);
  CHECK(strcmp(GetSourceFileName(0), "/media/onboard.mp4") == 0);
  CHECK_EQ(SetSourceTimeParam(0, 2, "1:05.5"), 0);
  CHECK(strcmp(GetSourceTimeParam(0, 2), "00:01:05.50") == 0);

  /* Every parameter of source 1, set then read back. */
  for (p = 1; p <= 26; ++p) CHECK_EQ(SetSourceParam(1, p, kParamValues[p][0]), 0);
  for (p = 1; p <= 26; ++p) {
    if (GetSourceParam(1, p) != kParamValues[p][1])
      fprintf(stderr, "parameter %d reads %d\n", p, GetSourceParam(1, p));
    CHECK_EQ(GetSourceParam(1, p), kParamValues[p][1]);
  }
  CHECK_EQ(SetSourceParam(1, VL_PARAM_OUTPUT_POSITION, 500), 0);
  CHECK_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 0);
  CHECK_EQ(SetSourceParam(1, VL_PARAM_OUTPUT_POSITION, 4), 0);

  /* The overlay records by value. */
  {
    VlLoggerOpt opt;
    VlLoggerConf conf;
    VlLeaderOptions leader, back;
    CHECK_EQ(GetSourceRecord(2, VL_PARAM_LOGGER_OPT, &opt, (int)sizeof opt), 0);
    CHECK_EQ(opt.Size, 236);
    CHECK_EQ(opt.Layout, 6);
    opt.Layout = 3;
    CHECK_EQ(SetSourceRecord(2, VL_PARAM_LOGGER_OPT, &opt, (int)sizeof opt), 0);
    CHECK_EQ(GetSourceRecord(2, VL_PARAM_LOGGER_CONF, &conf, (int)sizeof conf), 0);
    CHECK_EQ(conf.Size, 1052);
    strcpy(conf.SpeedCol, "Speed (km/h)");
    CHECK_EQ(SetSourceRecord(2, VL_PARAM_LOGGER_CONF, &conf, (int)sizeof conf), 0);
    CHECK_EQ(GetSourceRecord(3, VL_PARAM_LEADER, &leader, (int)sizeof leader), 0);
    CHECK_EQ(leader.Rows, 25);
    strcpy(leader.Num[0], "7");
    strcpy(leader.Name[0], "A. Driver");
    CHECK_EQ(SetSourceRecord(3, VL_PARAM_LEADER, &leader, (int)sizeof leader), 0);
    CHECK_EQ(GetSourceRecord(3, VL_PARAM_LEADER, &back, (int)sizeof back), 0);
    CHECK(memcmp(&leader, &back, sizeof back) == 0);
    CHECK_EQ(GetSourceRecord(2, VL_PARAM_LOGGER_OPT, &opt, (int)sizeof opt), 0);
    CHECK_EQ(opt.Layout, 3);
    CHECK_EQ(GetSourceRecord(2, VL_PARAM_LOGGER_OPT, &opt, 100), -3);
    CHECK_EQ(GetSourceParam(2, VL_PARAM_LOGGER_OPT), 0);
  }

  /* Extending the table: sources 4 to 7 get MEDIA names. */
  CHECK_EQ(ResetSource(7, 1), 0);
  CHECK_EQ(GetSourceCount(), 8);
  CHECK(strcmp(GetSourceName(6), "MEDIA 006") == 0);
  for (i = 7; i >= 4; --i) CHECK_EQ(RemoveSource(GetSourceName(i)), 0);
  CHECK_EQ(GetSourceCount(), 4);
}

static int add_action(const char* time, const char* name, int source, int type) {
  int e = GetEventIndex(time);
  if (e < 0) {
    CHECK_EQ(AddEvent(time), 0);
    e = GetEventIndex(time);
  }
  CHECK_EQ(AddEventAction(e, name), 0);
  CHECK_EQ(SetEventActionSourceID(e, GetEventActionIndex(e, name), source), 0);
  CHECK_EQ(SetEventActionType(e, GetEventActionIndex(e, name), type), 0);
  return e;
}

static void events(void) {
  int e5, e10, e20, a, e, order[8], n = 0;
  e10 = add_action("10", "show again", 0, VL_ACTION_CHANGE_SETTINGS);
  e5 = add_action("5", "fade", 0, VL_ACTION_FADE_OUT);
  e20 = add_action("20", "only standings", 3, VL_ACTION_DISABLE_OTHER_SOURCES);
  add_action("20", "standings", 3, VL_ACTION_CHANGE_SETTINGS);
  add_action("20", "end", 1, VL_ACTION_END_VIDEO);
  CHECK(strcmp(GetEventName(e5), "00:00:05.00") == 0);
  CHECK_EQ(AddEvent("65.5"), 0);
  CHECK_EQ(AddEvent("1:05.5"), -4);
  CHECK_EQ(AddEvent("99:00:00"), -3);
  CHECK_EQ(AddEvent("1:2:3:4"), -3);
  CHECK_EQ(RemoveEvent("65.5"), 0);

  for (e = GetEventNext(-1); e >= 0 && n < 8; e = GetEventNext(e)) order[n++] = e;
  CHECK_EQ(n, 3);
  CHECK_EQ(order[0], e5);
  CHECK_EQ(order[1], e10);
  CHECK_EQ(order[2], e20);

  /* The fade carries transparency 100 until the flagged change sets 25. */
  a = GetEventActionIndex(e10, "show again");
  CHECK_EQ(SetEventActionSourceParam(e10, a, VL_PARAM_TRANSPARENCY, 25), 0);
  CHECK_EQ(GetEventActionSourceParam(e10, a, VL_PARAM_TRANSPARENCY), 100);
  CHECK_EQ(SetEventActionSourceParam(e10, a, VL_APPLY_TRANSPARENCY, 1), 0);
  CHECK_EQ(GetEventActionSourceParam(e10, a, VL_APPLY_TRANSPARENCY), 1);
  CHECK_EQ(GetEventActionSourceParam(e10, a, VL_PARAM_TRANSPARENCY), 25);
  CHECK_EQ(GetEventActionSourceParam(e5, 0, VL_PARAM_TRANSPARENCY), 100);
  CHECK_EQ(GetEventActionSourceParam(e10, a, 200), 0);

  /* Icons: a leaderboard record whose Rows byte says 200. */
  {
    VlLeaderOptions leader;
    VlLoggerConf conf;
    int s = GetEventActionIndex(e20, "standings");
    CHECK_EQ(GetSourceRecord(3, VL_PARAM_LEADER, &leader, (int)sizeof leader), 0);
    leader.Rows = 200;
    memset(leader.IconOpt, 1, sizeof leader.IconOpt);
    CHECK_EQ(SetEventActionSourceRecord(e20, s, VL_PARAM_LEADER, &leader, (int)sizeof leader), 0);
    CHECK_EQ(SetEventActionSourceParam(e20, s, VL_APPLY_LEADER, 1), 0);
    CHECK_EQ(GetEventActionSourceRecord(e20, s, VL_PARAM_LEADER, &leader, (int)sizeof leader), 0);
    CHECK_EQ(leader.IconOpt[24], 1);
    a = add_action("30", "later", 3, VL_ACTION_FLASH);
    CHECK_EQ(GetEventActionSourceRecord(a, 0, VL_PARAM_LEADER, &leader, (int)sizeof leader), 0);
    CHECK_EQ(leader.IconOpt[0], 0);
    CHECK_EQ(leader.IconOpt[24], 0);
    CHECK_EQ(GetEventActionSourceRecord(a, 0, VL_PARAM_LOGGER_CONF, &conf, (int)sizeof conf), 0);
    CHECK_EQ(conf.Size, 1052);
  }

  /* Effective settings after each event, through each of its actions:
   * every parameter reads, and positions always name a position. */
  {
    int visited = 0, act, p;
    for (e = GetEventNext(-1); e >= 0; e = GetEventNext(e), ++visited) {
      for (act = 0; act < GetEventActionCount(e); ++act) {
        for (p = 1; p <= 25; ++p) (void)GetEventActionSourceParam(e, act, p);
        CHECK(GetEventActionSourceParam(e, act, VL_PARAM_OUTPUT_POSITION) < GetPositionCount());
      }
    }
    CHECK_EQ(visited, 4);
    /* Standings stay on their own position at 20 s and 30 s. */
    CHECK_EQ(GetEventActionSourceParam(e20, GetEventActionIndex(e20, "standings"),
                                       VL_PARAM_OUTPUT_POSITION),
             6);
    CHECK_EQ(GetEventActionSourceParam(a, 0, VL_PARAM_OUTPUT_POSITION), 6);
  }
  /* DisableOtherSources: source 0 is off from 20 s on; its action at 10 s
   * reads its own earlier state. EndVideo does not count as acting. */
  CHECK_EQ(SetEventActionSourceID(e20, GetEventActionIndex(e20, "end"), 1), 0);
  CHECK_EQ(add_action("20", "probe", 0, VL_ACTION_END_VIDEO), e20);
  CHECK_EQ(GetEventActionSourceParam(e20, GetEventActionIndex(e20, "probe"),
                                     VL_PARAM_OUTPUT_POSITION),
           0);
  CHECK_EQ(GetEventActionSourceParam(e10, GetEventActionIndex(e10, "show again"),
                                     VL_PARAM_OUTPUT_POSITION),
           3);
  CHECK_EQ(RenameEventAction(e20, "probe", ""), -2);
  CHECK_EQ(RemoveEventAction(e20, "probe"), 0);
}

static void removals(void) {
  int e20 = GetEventIndex("20");
  /* Position 22 ("Pit Lane") used by source 2; the last position (23)
   * moves into its slot and source 1 follows it. */
  CHECK_EQ(SetSourceParam(2, VL_PARAM_OUTPUT_POSITION, 22), 0);
  CHECK_EQ(SetSourceParam(1, VL_PARAM_OUTPUT_POSITION, 23), 0);
  CHECK_EQ(RemovePosition("Pit Lane"), 0);
  CHECK_EQ(GetSourceParam(2, VL_PARAM_OUTPUT_POSITION), 0);
  CHECK_EQ(GetSourceParam(1, VL_PARAM_OUTPUT_POSITION), 22);

  /* Removing "REAR" keeps its EndVideo action. */
  CHECK_EQ(RemoveSource("Rear"), 0);
  CHECK(GetEventActionIndex(e20, "end") >= 0);
  CHECK_EQ(GetSourceCount(), 3);
  CHECK(strcmp(GetSourceName(1), "Standings") == 0);
}

static void settings_and_dialogs(void) {
  CHECK_EQ(PrefsGet(3), 99);
  CHECK_EQ(PrefsSet(6, 300), 0);
  CHECK_EQ(PrefsGet(6), 44);
  CHECK_EQ(PrefsGet(12), -1);
  CHECK(FileDialog("x", 0) == NULL);
  CHECK(strcmp(FileDialogQtFilter("Project Files|*.VLP|All files|*.*|"),
               "Project Files (*.VLP *.vlp);;All files (*)") == 0);
}

int main(void) {
  unsigned before;
  CHECK_EQ(InitVL(NULL), 0);
  before = GetModelRevision();
  positions();
  sources();
  events();
  removals();
  settings_and_dialogs();
  CHECK(GetModelRevision() != before);
  EndVL();
  CHECK_EQ(GetPositionCount(), 0);
  if (failures == 0) printf("capi model: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
