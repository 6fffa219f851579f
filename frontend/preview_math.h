// The preview panel's arithmetic, apart from its widgets: where the scroll
// bar stands for a preview time and which time a scroll-bar position
// means, how large the full-screen picture is, which options the preview
// settings dialog shows for the stored settings (and back), and where the
// picture and its controls go in the preview frame.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <span>

namespace vlgui {

// ---- The time scroll bar (hsPreview)

struct PreviewScrollBar {
  static constexpr int kMinimum = 0;
  static constexpr int kMaximum = 32767;
  int value = kMinimum;
  int smallChange = 1;   // one second
  int largeChange = 15;  // fifteen seconds
};

struct PreviewTimeDisplay {
  float time = 0;  // the preview time, held within 0 ... run length
  PreviewScrollBar scroll;
};

// The scroll bar for a preview time (seconds) in a project of runLength
// seconds. A project without length (0 or less) puts the bar at its start
// with steps of 1 and 15. The steps are at least 1 and at most the maximum.
PreviewTimeDisplay PreviewTimeOnScrollBar(float time, float runLength);

// What moving the scroll bar to value asks for.
struct PreviewSeek {
  bool seek = false;  // false: no length to seek in; time and bar go to 0
  float time = 0;     // seconds, within 0 ... run length
};
PreviewSeek SeekForScrollValue(int value, float runLength);

// ---- Full screen

// The full-screen picture: as wide as the screen with the preview's
// ratio, or as high as the screen when that is too tall; a width that is
// not a multiple of 4 is reduced to one, and the height follows. Centred
// on the screen. Empty when either size is empty.
QRect FullScreenPicture(QSize screen, QSize preview);

// ---- The preview settings dialog (frmPreviewSettings)

// SetPreviewData's arguments: what the preview is set to and the
// "Preview" settings store.
struct PreviewSettingsData {
  int width = 640;
  int height = 480;
  bool realFullScreen = false;
  int quality = 1;
  float fps = 30;
  int audioType = 4;      // 1 8-bit mono, 2 8-bit stereo, 3 16-bit mono, 4 16-bit stereo
  int audioRate = 22050;  // Hz
  int useTimer = -1;      // non-zero: frames are paced by a timer ("Conserve CPU")
};

enum class PictureShape { Standard4x3, Photo3x2, Wide16x9 };

struct PreviewSizeOption {
  PictureShape shape;
  int width;
  int height;
  QString text() const;  // "640x480"
};

// The picture sizes the dialog offers, by shape, smallest first.
std::span<const PreviewSizeOption> PreviewSizeOptions();
std::span<const int> PreviewFpsOptions();
std::span<const int> PreviewAudioRateOptions();

// The dialog's options as they are selected.
struct PreviewSettingsChoice {
  int sizeOption = -1;  // index into PreviewSizeOptions(); -1 none selected
  bool maximumInFullScreen = false;
  int quality = 1;        // 0 to 4
  int fps = 30;           // one of PreviewFpsOptions()
  int audioType = 4;      // 1 to 4
  int audioRate = 22050;  // one of PreviewAudioRateOptions()
  bool conserveCpu = true;
};

// SetData: the options that match the settings; a value the dialog does
// not offer selects its usual option (640x480, quality 1, 30 FPS, 16-bit
// stereo, 22050 Hz). Conserve CPU for any non-zero use-timer value: the
// store keeps "on" as -1.
PreviewSettingsChoice ChoiceForSettings(const PreviewSettingsData& data);

// OK: the settings the options give (640 x 480 when no size is selected;
// use timer -1 or 0).
PreviewSettingsData SettingsForChoice(const PreviewSettingsChoice& choice);

// ---- Layout of the preview frame (UpdatePreviewPosition)

// Sizes of the controls below the picture, in pixels; the widget may pass
// its style's.
struct PreviewPanelMetrics {
  int fullButtonWidth = 24;
  int scrollBarHeight = 17;
  int controlsHeight = 33;  // play, stop, step buttons, volume, time labels
  int gap = 4;
  int bottomMargin = 8;
};

// Rectangles in the preview frame's coordinates.
struct PreviewPanelLayout {
  QRect pictureArea;  // at least 640 x 480, at left 16, top 24
  QRect picture;      // centred in the area
  QRect fullButton;   // below the area, at its right edge
  QRect scrollBar;    // below the area, across its width up to the Full button
  QRect controls;     // the row of buttons, volume and time labels
  QSize frame;        // the preview frame's size
};

PreviewPanelLayout LayOutPreviewPanel(QSize picture, const PreviewPanelMetrics& metrics = {});

}  // namespace vlgui
