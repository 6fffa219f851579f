#include "frontend/preview_view.h"

#include <QImage>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vlgui {

PreviewSink::PreviewSink() = default;

VlFrameSink PreviewSink::frameSink() { return VlFrameSink{this, &PreviewSink::Present}; }

int PreviewSink::Present(void* user, const uint8_t* bgra, int width, int height, int stride) {
  if (!user) return -1;
  return static_cast<PreviewSink*>(user)->present(bgra, width, height, stride);
}

int PreviewSink::present(const uint8_t* bgra, int width, int height, int stride) {
  if (!attached_.load(std::memory_order_acquire)) return -1;
  if (buffer_.write(bgra, width, height, stride) != 0) return -1;
  std::lock_guard lock(viewMutex_);
  if (!view_) return -1;
  // One queued repaint at a time: a burst of pictures while the GUI thread
  // is busy costs one repaint, which shows the newest.
  if (!repaintPending_.exchange(true, std::memory_order_acq_rel))
    QMetaObject::invokeMethod(view_, &PreviewView::repaintFromSink, Qt::QueuedConnection);
  return 0;
}

void PreviewSink::attach(PreviewView* view) {
  std::lock_guard lock(viewMutex_);
  view_ = view;
  attached_.store(true, std::memory_order_release);
}

void PreviewSink::detach() {
  // Waits for a present() that is posting to the view; after this none
  // reaches it, and the view's own destruction drops what was posted.
  std::lock_guard lock(viewMutex_);
  view_ = nullptr;
  attached_.store(false, std::memory_order_release);
}

void PreviewSink::repaintRequested() {
  // Cleared before the repaint reads the buffer, so a picture that comes
  // after that read asks for a repaint of its own.
  repaintPending_.store(false, std::memory_order_release);
}

const Frame* PreviewSink::latestFrame() { return buffer_.acquireLatest(); }

PreviewView::PreviewView(std::shared_ptr<PreviewSink> sink, QWidget* parent)
    : QWidget(parent), sink_(sink ? std::move(sink) : std::make_shared<PreviewSink>()) {
  // The view paints every pixel itself: black until the first picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  sink_->attach(this);
}

PreviewView::~PreviewView() { sink_->detach(); }

void PreviewView::repaintFromSink() {
  sink_->repaintRequested();
  update();
}

QSize PreviewView::pictureSize() {
  const Frame* frame = sink_->latestFrame();
  return frame ? QSize(frame->width, frame->height) : QSize();
}

QPoint PreviewView::picturePoint(const QPointF& viewPoint) {
  QSize picture = pictureSize();
  if (picture.isEmpty()) picture = size();
  if (picture.isEmpty() || width() < 1 || height() < 1) return {0, 0};
  const auto scaled = [](double at, int view, int pictureSide) {
    const int pixel = static_cast<int>(std::floor(at * pictureSide / view));
    return std::clamp(pixel, 0, pictureSide - 1);
  };
  return {scaled(viewPoint.x(), width(), picture.width()),
          scaled(viewPoint.y(), height(), picture.height())};
}

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Frame* frame = sink_->latestFrame();
  if (!frame) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // The frame stays the GUI thread's until its next latestFrame(), so the
  // image may point into it without a copy.
  const QImage image(frame->pixels.data(), frame->width, frame->height, frame->stride(),
                     QImage::Format_RGB32);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, image.size() != size());
  painter.drawImage(rect(), image);
}

void PreviewView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = picturePoint(event->position());
  emit picturePressed(at.x(), at.y(), event->button());
}

void PreviewView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = picturePoint(event->position());
  emit pictureDoubleClicked(at.x(), at.y(), event->button());
}

}  // namespace vlgui
