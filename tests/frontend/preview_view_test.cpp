// The preview picture: the engine's frame sink on the GUI's widget. The
// sink is called from threads other than the GUI's and must never wait for
// it; the widget shows the newest picture upright and scaled, and maps
// clicks back to the picture's pixels.
#include "frontend/preview_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace vlgui {
namespace {

using namespace std::chrono_literals;

// A picture as the engine hands it over: rows bottom-up, alpha 0. rgb(x, y)
// is the colour of the upright picture's pixel.
template <typename ColourOf>
std::vector<uint8_t> EnginePicture(int width, int height, ColourOf rgb) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QRgb c = rgb(x, y);
      uint8_t* p = bytes.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
      p[0] = static_cast<uint8_t>(qBlue(c));
      p[1] = static_cast<uint8_t>(qGreen(c));
      p[2] = static_cast<uint8_t>(qRed(c));
      p[3] = 0;
    }
  return bytes;
}

std::vector<uint8_t> Plain(int width, int height, QRgb colour) {
  return EnginePicture(width, height, [colour](int, int) { return colour; });
}

int Present(VlFrameSink sink, const std::vector<uint8_t>& bytes, int width, int height) {
  return sink.present(sink.user, bytes.data(), width, height, width * 4);
}

// Counts the queued calls the view receives: each is one repaint request
// from the sink.
class QueuedCallCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MetaCall) ++count;
    return false;
  }
};

TEST(PreviewView, PresentReturnsWhileTheGuiThreadIsBusy) {
  PreviewView view;
  const VlFrameSink sink = view.frameSink();
  const auto picture = Plain(64, 48, qRgb(10, 20, 30));
  // The GUI thread blocks on the future and runs no events meanwhile.
  auto presenting = std::async(std::launch::async, [&] {
    for (int i = 0; i < 50; ++i)
      if (Present(sink, picture, 64, 48) != 0) return false;
    return true;
  });
  ASSERT_EQ(presenting.wait_for(30s), std::future_status::ready)
      << "present() waited for the GUI thread";
  EXPECT_TRUE(presenting.get());
  // The engine also presents from the GUI thread itself (a redraw asked
  // from there): that must not wait for the event loop either.
  EXPECT_EQ(Present(sink, picture, 64, 48), 0);
}

TEST(PreviewView, ABurstOfPicturesQueuesOneRepaintThatShowsTheNewest) {
  PreviewView view;
  view.resize(8, 8);
  QueuedCallCounter counter;
  view.installEventFilter(&counter);
  const VlFrameSink sink = view.frameSink();

  // Before any picture the view is black.
  const QImage empty = view.grab().toImage();
  EXPECT_EQ(empty.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(empty.pixel(7, 7), qRgb(0, 0, 0));

  const QRgb corners[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)},
                              {qRgb(0, 0, 255), qRgb(255, 255, 0)}};  // [y][x], upright
  const auto newest = EnginePicture(2, 2, [&](int x, int y) { return corners[y][x]; });
  for (int burst = 1; burst <= 2; ++burst) {
    SCOPED_TRACE(burst);
    auto presenting = std::async(std::launch::async, [&] {
      for (int i = 0; i < 30; ++i) Present(sink, Plain(2, 2, qRgb(i, i, i)), 2, 2);
      return Present(sink, newest, 2, 2);
    });
    ASSERT_EQ(presenting.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(presenting.get(), 0);
    EXPECT_EQ(counter.count, burst - 1) << "a repaint ran before the event loop did";
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(counter.count, burst) << "one repaint per burst";

    // The 2 x 2 picture fills the 8 x 8 view, upright.
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixel(0, 0), corners[0][0]);
    EXPECT_EQ(shown.pixel(7, 0), corners[0][1]);
    EXPECT_EQ(shown.pixel(0, 7), corners[1][0]);
    EXPECT_EQ(shown.pixel(7, 7), corners[1][1]);
  }
  EXPECT_EQ(view.pictureSize(), QSize(2, 2));
}

TEST(PreviewView, RefusesPicturesItCannotShow) {
  PreviewView view;
  const VlFrameSink sink = view.frameSink();
  const auto picture = Plain(4, 4, qRgb(1, 2, 3));
  EXPECT_EQ(sink.present(sink.user, nullptr, 4, 4, 16), -1);
  EXPECT_EQ(sink.present(sink.user, picture.data(), 0, 4, 16), -1);
  EXPECT_EQ(sink.present(sink.user, picture.data(), 4, -4, 16), -1);
  EXPECT_EQ(sink.present(sink.user, picture.data(), 4, 4, 15), -1);
  EXPECT_EQ(sink.present(nullptr, picture.data(), 4, 4, 16), -1);
  EXPECT_TRUE(view.pictureSize().isEmpty());
}

// The engine may keep a sink after its window is gone: pictures that keep
// coming are refused, and nothing touches the destroyed view.
TEST(PreviewView, AViewDestroyedWhilePicturesKeepComing) {
  auto* view = new PreviewView;
  const std::shared_ptr<PreviewSink> kept = view->sink();
  const VlFrameSink sink = view->frameSink();
  std::atomic<bool> stop{false};
  std::atomic<int> shown{0}, refused{0};
  std::thread engine([&] {
    const auto picture = Plain(32, 24, qRgb(9, 9, 9));
    while (!stop) {
      if (Present(sink, picture, 32, 24) == 0)
        ++shown;
      else
        ++refused;
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (shown < 20 && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
    std::this_thread::yield();
  }
  EXPECT_GE(shown.load(), 20);
  delete view;
  const int shownAtDestruction = shown;
  while (refused < 20 && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();  // what was posted to the view is gone with it
    std::this_thread::yield();
  }
  stop = true;
  engine.join();
  EXPECT_GE(refused.load(), 20);
  EXPECT_EQ(shown.load(), shownAtDestruction) << "a picture was taken after the view was gone";
  const auto picture = Plain(2, 2, qRgb(1, 1, 1));
  EXPECT_EQ(Present(sink, picture, 2, 2), -1);
  QCoreApplication::processEvents();
}

TEST(PreviewView, ClicksMapToThePicturesPixels) {
  struct Case {
    QSize view;
    QSize picture;  // empty: no picture yet
    QPoint at;
    Qt::MouseButton button;
    QPoint pixel;
  } cases[] = {
      // (QTest takes the point 0,0 for "the middle": 1,1 is the corner pixel.)
      {{640, 480}, {320, 240}, {1, 1}, Qt::LeftButton, {0, 0}},
      {{640, 480}, {320, 240}, {100, 51}, Qt::LeftButton, {50, 25}},
      {{640, 480}, {320, 240}, {639, 479}, Qt::RightButton, {319, 239}},
      {{500, 300}, {320, 240}, {250, 150}, Qt::LeftButton, {160, 120}},
      {{500, 300}, {320, 240}, {499, 299}, Qt::LeftButton, {319, 239}},
      {{160, 120}, {640, 480}, {40, 30}, Qt::MiddleButton, {160, 120}},
      {{200, 100}, {}, {150, 70}, Qt::LeftButton, {150, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " on " << c.view.width()
                                    << "x" << c.view.height());
    PreviewView view;
    view.resize(c.view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    if (!c.picture.isEmpty()) {
      const auto picture = Plain(c.picture.width(), c.picture.height(), qRgb(5, 5, 5));
      ASSERT_EQ(Present(view.frameSink(), picture, c.picture.width(), c.picture.height()), 0);
    }
    QSignalSpy pressed(&view, &PreviewView::picturePressed);
    QSignalSpy doubled(&view, &PreviewView::pictureDoubleClicked);
    QTest::mouseClick(&view, c.button, Qt::NoModifier, c.at);
    QTest::mouseDClick(&view, c.button, Qt::NoModifier, c.at);
    ASSERT_GE(pressed.count(), 1);
    EXPECT_EQ(pressed.first().at(0).toInt(), c.pixel.x());
    EXPECT_EQ(pressed.first().at(1).toInt(), c.pixel.y());
    EXPECT_EQ(pressed.first().at(2).value<Qt::MouseButton>(), c.button);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.first().at(0).toInt(), c.pixel.x());
    EXPECT_EQ(doubled.first().at(1).toInt(), c.pixel.y());
  }
}

// Against the engine itself: it shows a new preview area once through the
// sink, and keeps the sink after the view is gone, so its redraw is
// refused rather than reaching a destroyed widget.
TEST(PreviewView, TheEngineDrawsItsPreviewAreaThroughTheSink) {
  ASSERT_EQ(InitVL(nullptr), 0);
  std::shared_ptr<PreviewSink> kept;
  {
    PreviewView view;
    kept = view.sink();
    view.resize(160, 120);
    const VlFrameSink sink = view.frameSink();
    ASSERT_EQ(SetPreviewArea(&sink, 160, 120), 0);
    EXPECT_EQ(view.pictureSize(), QSize(160, 120));
    EXPECT_EQ(RedrawPreview(), 0);
    QCoreApplication::processEvents();
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixel(80, 60), qRgb(0, 0, 0));  // a new area is black
  }
  EXPECT_EQ(RedrawPreview(), -1);
  EndVL();
}

}  // namespace
}  // namespace vlgui
