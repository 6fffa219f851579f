// The main window's list against the real engine: which lines each view
// shows and in which order, what each line stands for, and the captions
// and buttons of each view.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QLocale>
#include <QStringList>

#include <vector>

#include "engine/api/velmora.h"
#include "frontend/dynamic_list.h"
#include "tests/frontend_main/main_logic_test_support.h"

namespace vlgui {
namespace {

class DynamicListTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    media = new QString(vlmaintest::FreshFolder("list-media"));
    ASSERT_FALSE(media->isEmpty());
    ASSERT_TRUE(vlmaintest::MakeMovie(movie(), 2));
    ASSERT_TRUE(vlmaintest::WriteFile(still(), vlmaintest::SolidBmp(8, 6, 0x336699)));
  }
  static void TearDownTestSuite() {
    delete media;
    media = nullptr;
  }
  static QString movie() { return *media + QStringLiteral("/lap.mp4"); }
  static QString still() { return *media + QStringLiteral("/logo.bmp"); }

  void SetUp() override { ASSERT_EQ(engine.newProject(), 0); }

  int addSource(const QString& name, const QString& file = {}) {
    EXPECT_EQ(engine.addSource(name), 0) << name.toStdString();
    const int source = engine.sourceIndex(name);
    if (!file.isEmpty()) {
      EXPECT_EQ(engine.setSourceFileName(source, file), 0);
    }
    return source;
  }

  struct Action {
    int type;
    int source;
  };
  void addEvent(const QString& time, const std::vector<Action>& actions) {
    ASSERT_EQ(engine.addEvent(time), 0) << time.toStdString();
    const int event = engine.eventIndex(time);
    ASSERT_GE(event, 0);
    for (size_t i = 0; i < actions.size(); ++i) {
      const int action = int(i);
      const std::string name = "action " + std::to_string(i);
      ASSERT_EQ(AddEventAction(event, name.c_str()), 0);
      ASSERT_EQ(SetEventActionType(event, action, actions[i].type), 0);
      ASSERT_EQ(SetEventActionSourceID(event, action, actions[i].source), 0);
    }
  }

  QStringList texts(DynamicView view, const DynamicListOptions& options = {}) {
    QStringList lines;
    for (const DynamicListLine& line : builder.build(view, options).lines) lines.append(line.text);
    return lines;
  }

  static QString* media;
  EngineCallGate gate;
  EngineApi engine{gate};
  DynamicListBuilder builder{engine};
};

QString* DynamicListTest::media = nullptr;

TEST_F(DynamicListTest, AMediaStartLineSortsBetweenTheEventsAroundItsOffset) {
  addEvent(QStringLiteral("00:01:00.00"), {});
  addEvent(QStringLiteral("00:00:10.00"), {});
  const int cam = addSource(QStringLiteral("cam"), movie());
  ASSERT_EQ(engine.setSourceTimeParam(cam, 2, QStringLiteral("00:00:30.00")), 0);
  ASSERT_EQ(engine.mediaFileLength(movie()), 200);

  EXPECT_EQ(texts(DynamicView::TimelineEvents),
            (QStringList{QStringLiteral("00:00:10.00  0 actions"),
                         QStringLiteral("00:00:30.00 *Start Media: cam"),
                         QStringLiteral("00:00:32.00 *End Media: cam"),
                         QStringLiteral("00:01:00.00  0 actions")}));
}

TEST_F(DynamicListTest, MediaLinesFollowTheClipOnTheTimeline) {
  struct Case {
    const char* label;
    bool movie;  // else the still
    const char* start;
    const char* end;
    const char* offset;
    QStringList expected;
  };
  const Case cases[] = {
      {"whole movie at 0",
       true,
       "0",
       "99:00:00",
       "0",
       {"00:00:00.00 *Start Media: src", "00:00:02.00 *End Media: src"}},
      {"trimmed movie: the clip's length after the offset",
       true,
       "0.5",
       "1.5",
       "30",
       {"00:00:30.00 *Start Media: src", "00:00:31.00 *End Media: src"}},
      {"an end past the file ends with the file",
       true,
       "0.25",
       "10",
       "5",
       {"00:00:05.00 *Start Media: src", "00:00:06.75 *End Media: src"}},
      {"a still at 0 has no lines", false, "0", "99:00:00", "0", {}},
      {"a still with an offset shows where it starts",
       false,
       "0",
       "99:00:00",
       "5",
       {"00:00:05.00 *Start Media: src"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(engine.newProject(), 0);
    const int source = addSource(QStringLiteral("src"), c.movie ? movie() : still());
    ASSERT_EQ(engine.setSourceTimeParam(source, 0, QLatin1String(c.start)), 0);
    ASSERT_EQ(engine.setSourceTimeParam(source, 1, QLatin1String(c.end)), 0);
    ASSERT_EQ(engine.setSourceTimeParam(source, 2, QLatin1String(c.offset)), 0);
    EXPECT_EQ(texts(DynamicView::TimelineEvents), c.expected);
  }
}

TEST_F(DynamicListTest, SourcesWithoutMediaOrWithMediaTimesOffShowNoMediaLines) {
  const int none = addSource(QStringLiteral("no file"));
  const int missing = addSource(QStringLiteral("missing"), *media + QStringLiteral("/gone.mp4"));
  ASSERT_EQ(engine.setSourceTimeParam(missing, 2, QStringLiteral("4")), 0);
  addSource(QStringLiteral("movie"), movie());
  addEvent(QStringLiteral("00:00:01.00"), {{VL_ACTION_FADE_IN, none}});

  // A file that cannot be opened still shows where it is meant to start.
  EXPECT_EQ(texts(DynamicView::TimelineEvents),
            (QStringList{QStringLiteral("00:00:00.00 *Start Media: movie"),
                         QStringLiteral("00:00:01.00  1 action (no file)"),
                         QStringLiteral("00:00:02.00 *End Media: movie"),
                         QStringLiteral("00:00:04.00 *Start Media: missing")}));

  DynamicListOptions timesOff;
  timesOff.showMediaTimes = false;
  EXPECT_EQ(texts(DynamicView::TimelineEvents, timesOff),
            QStringList{QStringLiteral("00:00:01.00  1 action (no file)")});
}

TEST_F(DynamicListTest, AnEventLineSummarisesWhatItsActionsDo) {
  const int cam = addSource(QStringLiteral("Cam"));
  const int cam2 = addSource(QStringLiteral("Cam 2"));
  const int pitLane = addSource(QStringLiteral("PITLANE"));
  const int pit = addSource(QStringLiteral("pit"));
  const int onboard = addSource(QStringLiteral("Onboard"));
  constexpr int kEnd = VL_ACTION_END_VIDEO;
  constexpr int kJump = VL_ACTION_JUMP_TO_NEXT_EVENT;
  constexpr int kDisable = VL_ACTION_DISABLE_OTHER_SOURCES;
  constexpr int kFade = VL_ACTION_FADE_OUT;
  constexpr int kNoSuchSource = 200;

  struct Case {
    const char* label;
    std::vector<Action> actions;
    const char* after;  // the line after the time and two blanks
  };
  const Case cases[] = {
      {"no actions", {}, "0 actions"},
      {"one action names its source", {{kFade, cam}}, "1 action (Cam)"},
      {"the end first", {{kEnd, cam}, {kJump, cam}, {kFade, onboard}}, "### END PROJECT ###"},
      {"the end after other actions",
       {{kJump, cam}, {kFade, onboard}, {kDisable, cam}, {kEnd, cam}},
       "### END PROJECT ###"},
      {"marks in action order, then the sources",
       {{kFade, onboard}, {kDisable, cam}, {kJump, cam}},
       "3 actions -Disable Other Sources- +Jump to Next Event+ (Onboard)"},
      {"a source named once", {{kFade, cam}, {VL_ACTION_FLASH, cam}}, "2 actions (Cam)"},
      {"sources in action order", {{kFade, onboard}, {kFade, cam}}, "2 actions (Onboard, Cam)"},
      {"a name the list already holds is left out",
       {{kFade, cam2}, {kFade, cam}},
       "2 actions (Cam 2)"},
      {"but not the other way round", {{kFade, cam}, {kFade, cam2}}, "2 actions (Cam, Cam 2)"},
      {"held in another case", {{kFade, pitLane}, {kFade, pit}}, "2 actions (PITLANE)"},
      {"an action on no source names none",
       {{kFade, kNoSuchSource}, {kJump, cam}},
       "2 actions +Jump to Next Event+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(engine.newProject(), 0);
    for (const char* name : {"Cam", "Cam 2", "PITLANE", "pit", "Onboard"})
      addSource(QLatin1String(name));
    addEvent(QStringLiteral("00:00:05.00"), c.actions);
    EXPECT_EQ(texts(DynamicView::TimelineEvents),
              QStringList{QStringLiteral("00:00:05.00  ") + QLatin1String(c.after)});
  }
}

TEST_F(DynamicListTest, PositionsFromIndexTwoShowWithTheirRenderOrderWhenLayersAreShown) {
  const int builtIns = engine.positionCount();
  ASSERT_GT(builtIns, 4);
  struct Added {
    const char* name;
    int renderOrder;
    const char* withLayers;
  };
  const Added added[] = {
      {"Inset", 7, "007: Inset"}, {"Banner", 120, "120: Banner"}, {"Ground", 0, "000: Ground"}};
  for (const Added& a : added) {
    ASSERT_EQ(engine.addPosition(QLatin1String(a.name)), 0);
    const int position = engine.positionIndex(QLatin1String(a.name));
    ASSERT_EQ(engine.setPositionRenderOrder(position, a.renderOrder), 0);
  }

  DynamicListOptions layers;
  layers.showLayers = true;
  for (bool showLayers : {false, true}) {
    SCOPED_TRACE(showLayers ? "with layers" : "names only");
    layers.showLayers = showLayers;
    const std::vector<DynamicListLine> lines =
        builder.build(DynamicView::DisplayPositions, layers).lines;
    ASSERT_EQ(lines.size(), size_t(engine.positionCount() - 2));

    // Where sources go when they are switched off or have no picture is
    // never offered for editing; every other position is.
    for (int position : {0, 1}) {
      const QString name = engine.positionName(position);
      EXPECT_EQ(RowOfItem(lines, {DynamicItemKind::Position, name, position}), -1)
          << name.toStdString();
    }
    for (int position = 2; position < engine.positionCount(); ++position) {
      const int row = RowOfItem(lines, {DynamicItemKind::Position, engine.positionName(position)});
      ASSERT_GE(row, 0) << engine.positionName(position).toStdString();
      EXPECT_EQ(lines[size_t(row)].item.index, position);
    }
    for (const Added& a : added) {
      const int row = RowOfItem(lines, {DynamicItemKind::Position, QLatin1String(a.name)});
      ASSERT_GE(row, 0);
      EXPECT_EQ(lines[size_t(row)].text,
                showLayers ? QLatin1String(a.withLayers) : QLatin1String(a.name));
    }
  }
}

// Restores the default locale, which decides how a sorted box orders.
class DefaultLocale {
 public:
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

TEST_F(DynamicListTest, LinesComeInTheOrderOfASortedListBoxInAnyLocale) {
  // Upper and lower case, digits, blanks, punctuation and letters beyond
  // ASCII, added in an order that is not sorted.
  const char* names[] = {"b-cam",
                         "Alpha",
                         "alpha 2",
                         "Zulu",
                         "\xC3\x89"
                         "clair",
                         "10 laps",
                         "9 laps",
                         "_pit",
                         "zeta",
                         "Alpha10",
                         "Alpha 9",
                         "~end"};
  for (const char* name : names) addSource(QString::fromUtf8(name));
  for (const char* time : {"1:00:00", "0:59:59.99", "10", "9.5", "0.01", "2:00"})
    addEvent(QLatin1String(time), {});
  const int cam = addSource(QStringLiteral("cam"), movie());
  ASSERT_EQ(engine.setSourceTimeParam(cam, 2, QStringLiteral("9.5")), 0);

  // The C locale orders by code unit, German by its collation; the two
  // disagree on these names.
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    const DefaultLocale scope(locale);
    for (DynamicView view : {DynamicView::MediaSources, DynamicView::TimelineEvents}) {
      const std::vector<DynamicListLine> lines = builder.build(view, {}).lines;
      QListWidget box;
      box.setSortingEnabled(true);
      // The box sorts what it is given, in whatever order.
      for (auto line = lines.rbegin(); line != lines.rend(); ++line) box.addItem(line->text);
      ASSERT_EQ(box.count(), int(lines.size()));
      for (int row = 0; row < box.count(); ++row)
        EXPECT_EQ(box.item(row)->text(), lines[size_t(row)].text) << "row " << row;
    }

    // Event and media lines are in time order.
    QStringList times;
    for (const QString& line : texts(DynamicView::TimelineEvents)) times.append(line.left(11));
    EXPECT_EQ(times, (QStringList{"00:00:00.01", "00:00:09.50", "00:00:09.50", "00:00:10.00",
                                  "00:00:11.50", "00:02:00.00", "00:59:59.99", "01:00:00.00"}));
  }
  // The two orders do differ.
  {
    const DefaultLocale c(QLocale::c());
    EXPECT_TRUE(ListBoxLess(QStringLiteral("Zulu"), QStringLiteral("zeta")));
  }
  {
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(ListBoxLess(QStringLiteral("zeta"), QStringLiteral("Zulu")));
  }
}

TEST_F(DynamicListTest, EachLineCarriesTheItemItStandsForThroughTheListBox) {
  addSource(QStringLiteral("still"), still());
  const int cam = addSource(QStringLiteral("cam"), movie());
  addEvent(QStringLiteral("3"), {{VL_ACTION_FADE_IN, cam}});
  const int event = engine.eventIndex(QStringLiteral("3"));

  const std::vector<DynamicListLine> lines = builder.build(DynamicView::TimelineEvents, {}).lines;
  const std::vector<DynamicItem> expected = {
      {DynamicItemKind::MediaStart, QStringLiteral("cam"), cam},
      {DynamicItemKind::MediaEnd, QStringLiteral("cam"), cam},
      {DynamicItemKind::Event, QStringLiteral("00:00:03.00"), event},
  };
  ASSERT_EQ(lines.size(), expected.size());

  // What the box gives back for a row is the item, not its text.
  QListWidget box;
  box.setSortingEnabled(true);
  for (const DynamicListLine& line : lines) {
    auto* item = new QListWidgetItem(line.text);
    item->setData(Qt::UserRole, line.userData());
    box.addItem(item);
  }
  for (int row = 0; row < box.count(); ++row) {
    SCOPED_TRACE(row);
    const QVariant data = box.item(row)->data(Qt::UserRole);
    ASSERT_TRUE(data.canConvert<DynamicItem>());
    EXPECT_EQ(data.value<DynamicItem>(), expected[size_t(row)]);
  }

  const std::vector<DynamicListLine> sources = builder.build(DynamicView::MediaSources, {}).lines;
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].item, (DynamicItem{DynamicItemKind::Source, QStringLiteral("cam"), cam}));
  EXPECT_EQ(sources[1].item.name, QStringLiteral("still"));
}

TEST_F(DynamicListTest, CaptionsAndButtonsFollowTheView) {
  struct Case {
    DynamicView view;
    const char* frame;
    const char* rename;
    bool duplicate;
    std::array<const char*, 3> extras;  // nullptr: hidden
    const char* option;
    bool DynamicListOptions::*flag;
  };
  const Case cases[] = {
      {DynamicView::MediaSources,
       "Media Sources",
       "Rename",
       true,
       {"Snapshot", "Trim", "Set Offset"},
       "Add New Media to End of Project",
       &DynamicListOptions::appendNewMedia},
      {DynamicView::DisplayPositions,
       "Display Positions",
       "Rename",
       true,
       {"Overlay", nullptr, nullptr},
       "Show Layers",
       &DynamicListOptions::showLayers},
      {DynamicView::TimelineEvents,
       "Timeline Events",
       "Set Time",
       false,
       {nullptr, nullptr, nullptr},
       "Show Media Start && End Times",
       &DynamicListOptions::showMediaTimes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    for (bool on : {false, true}) {
      // Only the view's own flag moves its check box.
      DynamicListOptions options;
      options.appendNewMedia = !on;
      options.showLayers = !on;
      options.showMediaTimes = !on;
      options.*c.flag = on;
      const DynamicViewCaptions captions = builder.build(c.view, options).captions;
      EXPECT_EQ(captions.frame, QLatin1String(c.frame));
      EXPECT_EQ(captions.add, QStringLiteral("Add"));
      EXPECT_EQ(captions.rename, QLatin1String(c.rename));
      EXPECT_EQ(captions.duplicateEnabled, c.duplicate);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(captions.extras[i].visible, c.extras[i] != nullptr) << "extra " << i;
        if (c.extras[i]) {
          EXPECT_EQ(captions.extras[i].caption, QLatin1String(c.extras[i]));
        }
      }
      EXPECT_EQ(captions.option, QLatin1String(c.option));
      EXPECT_EQ(captions.optionChecked, on);
    }
  }
}

}  // namespace
}  // namespace vlgui
