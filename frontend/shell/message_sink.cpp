#include "frontend/shell/message_sink.h"

#include <QMetaObject>

#include "engine/api/velmora.h"

namespace vlgui {

MessageSink::MessageSink(EngineCallGate& gate, Presenter presenter)
    : gate_(gate), presenter_(std::move(presenter)) {
  gate_.setOutermostReturnHandler([this] { showPending(); });
  SetMessageSink(&MessageSink::EngineCallback, this);
}

MessageSink::~MessageSink() {
  SetMessageSink(nullptr, nullptr);
  gate_.setOutermostReturnHandler({});
}

QString MessageSink::titleFor(int level) {
  switch (level) {
    case VL_LOG_INFO: return QStringLiteral("Information");
    case VL_LOG_WARN: return QStringLiteral("Warning!");
    case VL_LOG_ERROR: return QStringLiteral("ERROR!");
    default: return {};
  }
}

int MessageSink::EngineCallback(void* ctx, int level, const char* /*caption*/, const char* text) {
  return static_cast<MessageSink*>(ctx)->receive(level, text);
}

int MessageSink::receive(int level, const char* text) {
  if (titleFor(level).isEmpty()) return 0;
  Message message{level, QString::fromUtf8(text ? text : "")};
  const bool onGuiThread = gate_.onOwnerThread();
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(message));
    if (!onGuiThread && !showPosted_) post = showPosted_ = true;
  }
  if (onGuiThread) {
    showPending();
  } else if (post) {
    QMetaObject::invokeMethod(
        &guiThread_,
        [this] {
          {
            std::lock_guard lock(mutex_);
            showPosted_ = false;
          }
          showPending();
        },
        Qt::QueuedConnection);
  }
  return 0;
}

void MessageSink::showPending() {
  if (presenting_ || gate_.inEngineCall()) return;
  presenting_ = true;
  // One at a time from the front: a box's event loop may queue more.
  for (;;) {
    Message next;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) break;
      next = std::move(pending_.front());
      pending_.pop_front();
    }
    presenter_(next.level, titleFor(next.level), next.text);
  }
  presenting_ = false;
}

}  // namespace vlgui
