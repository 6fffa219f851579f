// The preview panel's arithmetic: the time scroll bar both ways, the
// full-screen picture, the preview settings dialog's options for stored
// settings and back, and the layout of the preview frame.
#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

#include <limits>
#include <set>

#include "frontend/preview_math.h"

namespace vlgui {
namespace {

constexpr int kMax = PreviewScrollBar::kMaximum;

TEST(PreviewScrollTest, TheBarFollowsTheTimeWithStepsOfOneAndFifteenSeconds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* label;
    float time;
    float runLength;
    float heldTime;
    int value;
    int small;
    int large;
  };
  const Case cases[] = {
      // 32767 * 0.5 = 16383.5, to even.
      {"half way", 50, 100, 50, 16384, 328, 4915},
      {"past the end is the end", 150, 100, 100, kMax, 328, 4915},
      {"before the start is the start", -1, 100, 0, 0, 328, 4915},
      {"no length: at the start, steps 1 and 15", 5, 0, 0, 0, 1, 15},
      {"a negative length counts as none", 5, -3, 0, 0, 1, 15},
      {"an unreadable length counts as none", 5, nan, 0, 0, 1, 15},
      {"an unreadable time is the start", nan, 100, 0, 0, 328, 4915},
      {"one second: a step is the whole bar", 0.5f, 1, 0.5f, 16384, kMax, kMax},
      {"shorter than a second: steps held at the maximum", 0.25f, 0.5f, 0.25f, 16384, kMax, kMax},
      // 32767 / 40000 = 0.82 and 15 times that 12.29.
      {"very long: a step is never 0", 20000, 40000, 20000, 16384, 1, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PreviewTimeDisplay display = PreviewTimeOnScrollBar(c.time, c.runLength);
    EXPECT_FLOAT_EQ(display.time, c.heldTime);
    EXPECT_EQ(display.scroll.value, c.value);
    EXPECT_EQ(display.scroll.smallChange, c.small);
    EXPECT_EQ(display.scroll.largeChange, c.large);
  }
}

TEST(PreviewScrollTest, MovingTheBarSeeksWithinTheProject) {
  struct Case {
    const char* label;
    int value;
    float runLength;
    bool seek;
    float time;
  };
  const Case cases[] = {
      {"the start", 0, 90, true, 0},
      {"the end", kMax, 90, true, 90},
      {"a third", kMax / 3, 90, true, 90.0f * float(kMax / 3) / kMax},
      {"no length: back to the start", 20000, 0, false, 0},
      {"a negative length: back to the start", 20000, -1, false, 0},
      {"a value past the bar is held at the end", kMax + 100, 90, true, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PreviewSeek seek = SeekForScrollValue(c.value, c.runLength);
    EXPECT_EQ(seek.seek, c.seek);
    EXPECT_NEAR(seek.time, c.time, 1e-4);
  }

  // There and back lands within one scroll-bar position of the time.
  for (float runLength : {1.0f, 61.5f, 3600.0f, 99 * 3600.0f}) {
    for (float share : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
      const float time = runLength * share;
      const PreviewSeek back =
          SeekForScrollValue(PreviewTimeOnScrollBar(time, runLength).scroll.value, runLength);
      EXPECT_NEAR(back.time, time, runLength / kMax) << runLength << " " << share;
    }
  }
}

TEST(FullScreenPictureTest, FillsTheScreenAtThePreviewsRatioWithAWidthOfWholeWords) {
  struct Case {
    const char* label;
    QSize screen;
    QSize preview;
    QRect picture;
  };
  const Case cases[] = {
      {"4:3 on 5:4: full width", {1280, 1024}, {640, 480}, {0, 32, 1280, 960}},
      {"16:9 on 5:4: full width", {1280, 1024}, {640, 360}, {0, 152, 1280, 720}},
      {"4:3 on 16:9: full height", {1920, 1080}, {640, 480}, {240, 0, 1440, 1080}},
      // 1366 is no multiple of 4: 1364 wide, 1364 * 9 / 16 = 767.25 high.
      {"width cut to a multiple of 4", {1366, 768}, {640, 360}, {1, 0, 1364, 767}},
      // 751 * 4 / 3 = 1001.33 -> 1001 -> 1000 wide, 750 high.
      {"full height, then the width cut", {1024, 751}, {640, 480}, {12, 0, 1000, 750}},
      {"no preview size", {1280, 1024}, {0, 480}, {}},
      {"no screen", {0, 0}, {640, 480}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QRect picture = FullScreenPicture(c.screen, c.preview);
    EXPECT_EQ(picture, c.picture);
    if (picture.isEmpty()) continue;
    EXPECT_EQ(picture.width() % 4, 0);
    EXPECT_TRUE(QRect(QPoint(0, 0), c.screen).contains(picture));
  }
}

TEST(PreviewSettingsChoiceTest, EverySizeOnOfferIsSelectedAndReadBack) {
  const auto sizes = PreviewSizeOptions();
  ASSERT_EQ(sizes.size(), 21u);
  std::set<QString> texts;
  for (size_t i = 0; i < sizes.size(); ++i) {
    PreviewSettingsData data;
    data.width = sizes[i].width;
    data.height = sizes[i].height;
    const PreviewSettingsChoice choice = ChoiceForSettings(data);
    EXPECT_EQ(choice.sizeOption, int(i)) << sizes[i].text().toStdString();
    const PreviewSettingsData back = SettingsForChoice(choice);
    EXPECT_EQ(back.width, data.width);
    EXPECT_EQ(back.height, data.height);
    texts.insert(sizes[i].text());
  }
  EXPECT_EQ(texts.size(), sizes.size());
  EXPECT_EQ(sizes[4].text(), QStringLiteral("640x480"));
  EXPECT_EQ(sizes[18].text(), QStringLiteral("720x404"));
}

TEST(PreviewSettingsChoiceTest, ValuesNotOnOfferSelectTheUsualOption) {
  auto chosen = [](auto change) {
    PreviewSettingsData data;
    change(data);
    return ChoiceForSettings(data);
  };
  // Sizes: unknown ones, and a known one turned on its side.
  for (QSize size : {QSize(641, 480), QSize(480, 640), QSize(1920, 1080), QSize(40, 40)}) {
    const PreviewSettingsChoice choice = chosen([&](PreviewSettingsData& d) {
      d.width = size.width();
      d.height = size.height();
    });
    ASSERT_GE(choice.sizeOption, 0);
    EXPECT_EQ(PreviewSizeOptions()[size_t(choice.sizeOption)].text(), QStringLiteral("640x480"));
  }

  const struct {
    int quality, selected;
  } qualities[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {-1, 1}, {255, 1}};
  for (const auto& c : qualities)
    EXPECT_EQ(chosen([&](PreviewSettingsData& d) { d.quality = c.quality; }).quality, c.selected)
        << "quality " << c.quality;

  const struct {
    float fps;
    int selected;
  } rates[] = {{5, 5},       {10, 10},    {15, 15},      {20, 20},    {24, 24},
               {30, 30},     {4.995f, 5}, {24.005f, 24}, {5.02f, 30}, {23.976f, 30},
               {29.97f, 30}, {12, 30},    {1, 30},       {0, 30},     {60, 30}};
  for (const auto& c : rates)
    EXPECT_EQ(chosen([&](PreviewSettingsData& d) { d.fps = c.fps; }).fps, c.selected)
        << "fps " << c.fps;

  const struct {
    int type, selected;
  } audioTypes[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 4}, {5, 4}, {-1, 4}};
  for (const auto& c : audioTypes)
    EXPECT_EQ(chosen([&](PreviewSettingsData& d) { d.audioType = c.type; }).audioType, c.selected)
        << "audio type " << c.type;

  const struct {
    int rate, selected;
  } sampleRates[] = {{8000, 8000},   {11025, 11025}, {22050, 22050}, {44100, 44100},
                     {48000, 48000}, {16000, 22050}, {96000, 22050}, {0, 22050}};
  for (const auto& c : sampleRates)
    EXPECT_EQ(chosen([&](PreviewSettingsData& d) { d.audioRate = c.rate; }).audioRate, c.selected)
        << "rate " << c.rate;
}

TEST(PreviewSettingsChoiceTest, ConserveCpuIsTickedForAnyNonZeroTimerValue) {
  // The store keeps "on" as -1; an older or hand-made file may hold 1.
  const struct {
    int useTimer;
    bool ticked;
  } cases[] = {{-1, true}, {1, true}, {0, false}, {2, true}};
  for (const auto& c : cases) {
    PreviewSettingsData data;
    data.useTimer = c.useTimer;
    const PreviewSettingsChoice choice = ChoiceForSettings(data);
    EXPECT_EQ(choice.conserveCpu, c.ticked) << "use timer " << c.useTimer;
    // OK gives back what the store keeps.
    EXPECT_EQ(SettingsForChoice(choice).useTimer, c.ticked ? -1 : 0);
  }
}

TEST(PreviewSettingsChoiceTest, OkGivesBackWhatIsSelected) {
  PreviewSettingsChoice choice;
  choice.sizeOption = 18;  // 720x404
  choice.maximumInFullScreen = true;
  choice.quality = 3;
  choice.fps = 24;
  choice.audioType = 2;
  choice.audioRate = 44100;
  choice.conserveCpu = false;
  const PreviewSettingsData data = SettingsForChoice(choice);
  EXPECT_EQ(QSize(data.width, data.height), QSize(720, 404));
  EXPECT_TRUE(data.realFullScreen);
  EXPECT_EQ(data.quality, 3);
  EXPECT_FLOAT_EQ(data.fps, 24);
  EXPECT_EQ(data.audioType, 2);
  EXPECT_EQ(data.audioRate, 44100);
  EXPECT_EQ(data.useTimer, 0);

  // And SetData selects the same options again.
  const PreviewSettingsChoice again = ChoiceForSettings(data);
  EXPECT_EQ(again.sizeOption, choice.sizeOption);
  EXPECT_EQ(again.maximumInFullScreen, choice.maximumInFullScreen);
  EXPECT_EQ(again.quality, choice.quality);
  EXPECT_EQ(again.fps, choice.fps);
  EXPECT_EQ(again.audioType, choice.audioType);
  EXPECT_EQ(again.audioRate, choice.audioRate);
  EXPECT_EQ(again.conserveCpu, choice.conserveCpu);

  // No size selected: the standard one.
  choice.sizeOption = -1;
  const PreviewSettingsData standard = SettingsForChoice(choice);
  EXPECT_EQ(QSize(standard.width, standard.height), QSize(640, 480));
}

TEST(PreviewPanelLayoutTest, ThePictureIsCentredInAtLeastTheStandardAreaWithTheControlsBelow) {
  struct Case {
    const char* label;
    QSize picture;
    QPoint pictureAt;
    QSize area;
  };
  const Case cases[] = {
      {"the standard size fills the area", {640, 480}, {16, 24}, {640, 480}},
      {"a small picture is centred", {320, 240}, {16 + 160, 24 + 120}, {640, 480}},
      {"an odd margin halves to even", {635, 477}, {16 + 2, 24 + 2}, {640, 480}},
      {"a wide picture: centred in height only", {960, 360}, {16, 24 + 60}, {960, 480}},
      {"a large picture is the area", {1024, 768}, {16, 24}, {1024, 768}},
  };
  const PreviewPanelMetrics metrics;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PreviewPanelLayout layout = LayOutPreviewPanel(c.picture, metrics);
    EXPECT_EQ(layout.picture, QRect(c.pictureAt, c.picture));
    EXPECT_EQ(layout.pictureArea, QRect(QPoint(16, 24), c.area));
    EXPECT_TRUE(layout.pictureArea.contains(layout.picture));

    // The Full button at the area's right edge, the scroll bar beside it
    // across the rest of the width, both just below the area.
    const QRect& area = layout.pictureArea;
    EXPECT_EQ(layout.fullButton.right(), area.right());
    EXPECT_EQ(layout.fullButton.top(), area.bottom() + 1 + metrics.gap);
    EXPECT_EQ(layout.scrollBar.left(), area.left());
    EXPECT_EQ(layout.scrollBar.right() + 1, layout.fullButton.left());
    EXPECT_EQ(layout.scrollBar.top(), layout.fullButton.top());

    // The controls' row below the scroll bar, as wide as the area.
    EXPECT_EQ(layout.controls.top(), layout.scrollBar.bottom() + 1 + metrics.gap);
    EXPECT_EQ(layout.controls.left(), area.left());
    EXPECT_EQ(layout.controls.width(), area.width());
    EXPECT_EQ(layout.controls.height(), metrics.controlsHeight);

    // The frame holds everything, with the same margin on both sides.
    const QRect frame(QPoint(0, 0), layout.frame);
    for (const QRect& part : {area, layout.fullButton, layout.scrollBar, layout.controls})
      EXPECT_TRUE(frame.contains(part));
    EXPECT_EQ(layout.frame.width() - 1 - area.right(), area.left());
    EXPECT_EQ(layout.frame.height(), layout.controls.bottom() + 1 + metrics.bottomMargin);
  }
}

}  // namespace
}  // namespace vlgui
