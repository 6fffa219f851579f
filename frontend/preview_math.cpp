#include "frontend/preview_math.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/win32_code.h"

namespace vlgui {
namespace {

// A frame rate typed as 29.97 or read back as 24.0001 still means its
// option.
constexpr double kFpsTolerance = 0.01;

constexpr int kSecondsPerLargeStep = 15;

// The picture area is never smaller than the standard preview, so the
// controls below it keep their places for small pictures.
constexpr int kAreaMinWidth = 640;
constexpr int kAreaMinHeight = 480;
constexpr int kAreaLeft = 16;
constexpr int kAreaTop = 24;  // below the frame's caption
constexpr int kFrameRightMargin = 16;

constexpr std::array<PreviewSizeOption, 21> kSizes = {{
    {PictureShape::Standard4x3, 160, 120},  {PictureShape::Standard4x3, 240, 180},
    {PictureShape::Standard4x3, 320, 240},  {PictureShape::Standard4x3, 512, 384},
    {PictureShape::Standard4x3, 640, 480},  {PictureShape::Standard4x3, 768, 576},
    {PictureShape::Standard4x3, 1024, 768}, {PictureShape::Photo3x2, 180, 120},
    {PictureShape::Photo3x2, 300, 200},     {PictureShape::Photo3x2, 360, 240},
    {PictureShape::Photo3x2, 480, 320},     {PictureShape::Photo3x2, 600, 400},
    {PictureShape::Photo3x2, 720, 480},     {PictureShape::Photo3x2, 840, 560},
    {PictureShape::Wide16x9, 180, 90},      {PictureShape::Wide16x9, 320, 180},
    {PictureShape::Wide16x9, 480, 270},     {PictureShape::Wide16x9, 640, 360},
    {PictureShape::Wide16x9, 720, 404},     {PictureShape::Wide16x9, 840, 472},
    {PictureShape::Wide16x9, 960, 540},
}};
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Frame rates that are options of their own; anything else is 30.
constexpr std::array<int, 6> kFps = {5, 10, 15, 20, 24, 30};
constexpr int kDefaultFps = 30;

constexpr std::array<int, 5> kAudioRates = {8000, 11025, 22050, 44100, 48000};
constexpr int kDefaultAudioRate = 22050;

constexpr int kDefaultQuality = 1;
constexpr int kDefaultAudioType = 4;

int StepOf(double step) { return std::clamp(RoundHalfEven(step), 1, PreviewScrollBar::kMaximum); }

int DefaultSizeOption() {
  for (size_t i = 0; i < kSizes.size(); ++i)
    if (kSizes[i].width == kDefaultWidth && kSizes[i].height == kDefaultHeight) return int(i);
  return -1;
}

}  // namespace

PreviewTimeDisplay PreviewTimeOnScrollBar(float time, float runLength) {
  PreviewTimeDisplay display;
  // NaN and negative lengths count as no length at all.
  if (!(runLength > 0)) return display;
  display.time = time > 0 ? std::min(time, runLength) : 0.0f;
  constexpr double range = PreviewScrollBar::kMaximum - PreviewScrollBar::kMinimum;
  display.scroll.value =
      PreviewScrollBar::kMinimum + RoundHalfEven(range * display.time / runLength);
  display.scroll.smallChange = StepOf(range / runLength);
  display.scroll.largeChange = StepOf(kSecondsPerLargeStep * range / runLength);
  return display;
}

PreviewSeek SeekForScrollValue(int value, float runLength) {
  if (!(runLength > 0)) return {};
  constexpr double range = PreviewScrollBar::kMaximum - PreviewScrollBar::kMinimum;
  const double time = (value - PreviewScrollBar::kMinimum) / range * runLength;
  return {true, float(std::clamp(time, 0.0, double(runLength)))};
}

QRect FullScreenPicture(QSize screen, QSize preview) {
  if (screen.isEmpty() || preview.isEmpty()) return {};
  const double heightPerWidth = double(preview.height()) / preview.width();
  int width = screen.width();
  int height = RoundHalfEven(width * heightPerWidth);
  if (height > screen.height()) {
    height = screen.height();
    width = RoundHalfEven(height / heightPerWidth);
  }
  // Rows of 3-byte pixels then end on a 4-byte boundary, as bitmap rows
  // must, so the picture needs no padding.
  if (width % 4 != 0) {
    width -= width % 4;
    height = RoundHalfEven(width * heightPerWidth);
  }
  return {(screen.width() - width) / 2, (screen.height() - height) / 2, width, height};
}

QString PreviewSizeOption::text() const {
  return QString::number(width) + QLatin1Char('x') + QString::number(height);
}

std::span<const PreviewSizeOption> PreviewSizeOptions() { return kSizes; }
std::span<const int> PreviewFpsOptions() { return kFps; }
std::span<const int> PreviewAudioRateOptions() { return kAudioRates; }

PreviewSettingsChoice ChoiceForSettings(const PreviewSettingsData& data) {
  PreviewSettingsChoice choice;
  choice.sizeOption = DefaultSizeOption();
  for (size_t i = 0; i < kSizes.size(); ++i)
    if (kSizes[i].width == data.width && kSizes[i].height == data.height)
      choice.sizeOption = int(i);
  choice.maximumInFullScreen = data.realFullScreen;
  choice.quality = (data.quality >= 0 && data.quality <= 4) ? data.quality : kDefaultQuality;
  choice.fps = kDefaultFps;
  for (int fps : kFps)
    if (std::abs(data.fps - fps) < kFpsTolerance) choice.fps = fps;
  choice.audioType =
      (data.audioType >= 1 && data.audioType <= 3) ? data.audioType : kDefaultAudioType;
  choice.audioRate = kDefaultAudioRate;
  for (int rate : kAudioRates)
    if (data.audioRate == rate) choice.audioRate = rate;
  choice.conserveCpu = data.useTimer != 0;
  return choice;
}

PreviewSettingsData SettingsForChoice(const PreviewSettingsChoice& choice) {
  PreviewSettingsData data;
  if (choice.sizeOption >= 0 && size_t(choice.sizeOption) < kSizes.size()) {
    data.width = kSizes[size_t(choice.sizeOption)].width;
    data.height = kSizes[size_t(choice.sizeOption)].height;
  }
  data.realFullScreen = choice.maximumInFullScreen;
  data.quality = choice.quality;
  data.fps = float(choice.fps);
  data.audioType = choice.audioType;
  data.audioRate = choice.audioRate;
  data.useTimer = choice.conserveCpu ? -1 : 0;
  return data;
}

PreviewPanelLayout LayOutPreviewPanel(QSize picture, const PreviewPanelMetrics& metrics) {
  PreviewPanelLayout layout;
  const int areaWidth = std::max(picture.width(), kAreaMinWidth);
  const int areaHeight = std::max(picture.height(), kAreaMinHeight);
  layout.pictureArea = QRect(kAreaLeft, kAreaTop, areaWidth, areaHeight);

  const int indentX =
      picture.width() < kAreaMinWidth ? RoundHalfEven((kAreaMinWidth - picture.width()) / 2.0) : 0;
  const int indentY = picture.height() < kAreaMinHeight
                          ? RoundHalfEven((kAreaMinHeight - picture.height()) / 2.0)
                          : 0;
  layout.picture =
      QRect(kAreaLeft + indentX, kAreaTop + indentY, picture.width(), picture.height());

  const int areaRight = kAreaLeft + areaWidth;
  const int scrollTop = kAreaTop + areaHeight + metrics.gap;
  layout.fullButton = QRect(areaRight - metrics.fullButtonWidth, scrollTop, metrics.fullButtonWidth,
                            metrics.scrollBarHeight);
  layout.scrollBar =
      QRect(kAreaLeft, scrollTop, areaWidth - metrics.fullButtonWidth, metrics.scrollBarHeight);
  const int controlsTop = scrollTop + metrics.scrollBarHeight + metrics.gap;
  layout.controls = QRect(kAreaLeft, controlsTop, areaWidth, metrics.controlsHeight);
  layout.frame = QSize(areaRight + kFrameRightMargin,
                       controlsTop + metrics.controlsHeight + metrics.bottomMargin);
  return layout;
}

}  // namespace vlgui
