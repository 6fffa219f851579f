// The picture the engine's preview and source frames appear in. The engine
// hands finished pictures to a frame sink from its render, preview or
// caller's thread; the sink copies each into a triple buffer and asks the
// view, through one queued call, to repaint. The engine never waits for
// the GUI thread, and the GUI thread paints without holding any lock the
// engine takes.
//
// The engine may keep a sink after the window that showed it is gone (it
// keeps the last source-frame sink to show the picture again), so the
// sink's state is a shared object of its own: the view holds it, and so
// must whoever ends the engine, until EndVL has returned. A sink whose view
// is gone refuses pictures (-1).
#pragma once

#include <QPointF>
#include <QSize>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/api/velmora.h"
#include "frontend/frame_triple_buffer.h"

namespace vlgui {

class PreviewView;

class PreviewSink {
 public:
  PreviewSink();
  PreviewSink(const PreviewSink&) = delete;
  PreviewSink& operator=(const PreviewSink&) = delete;

  // The record to give the engine (SetPreviewArea, DrawSourceFrame,
  // DrawFilePreview); its user pointer is this object.
  VlFrameSink frameSink();

  // The sink's present(): copies the picture (rows bottom-up) and asks the
  // view to repaint, once until it has. 0; -1 for a picture it cannot take
  // (null, a size of 0 or less, a stride below width * 4) or when the view
  // is gone. Any thread; it never waits for the GUI thread.
  int present(const uint8_t* bgra, int width, int height, int stride);

 private:
  friend class PreviewView;
  static int Present(void* user, const uint8_t* bgra, int width, int height, int stride);

  // The view's side, on the GUI thread.
  void attach(PreviewView* view);
  void detach();
  void repaintRequested();
  const Frame* latestFrame();

  FrameTripleBuffer buffer_;
  std::atomic<bool> repaintPending_{false};
  std::atomic<bool> attached_{false};  // a quick refusal without the lock
  std::mutex viewMutex_;               // held while a repaint is posted to view_
  PreviewView* view_ = nullptr;        // under viewMutex_
};

class PreviewView : public QWidget {
  Q_OBJECT

 public:
  // Shows the pictures of sink, or of a sink of its own when none is given.
  // The caller sizes the view and names it ("picPreview" in the main
  // window).
  explicit PreviewView(std::shared_ptr<PreviewSink> sink = nullptr, QWidget* parent = nullptr);
  ~PreviewView() override;

  const std::shared_ptr<PreviewSink>& sink() const { return sink_; }
  // sink()->frameSink().
  VlFrameSink frameSink() const { return sink_->frameSink(); }

  // The size of the newest picture; empty before the first.
  QSize pictureSize();
  // Where a point of the view falls in the newest picture, in its pixels
  // (the view's own pixels before the first picture), clamped to it.
  QPoint picturePoint(const QPointF& viewPoint);

 signals:
  // A mouse button went down, or was double-clicked, on the picture.
  void picturePressed(int x, int y, Qt::MouseButton button);
  void pictureDoubleClicked(int x, int y, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  friend class PreviewSink;
  void repaintFromSink();

  std::shared_ptr<PreviewSink> sink_;
};

}  // namespace vlgui
