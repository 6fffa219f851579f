#include "frontend/shell/power_inhibit.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QMetaObject>

#include <algorithm>

#include "engine/api/velmora.h"

namespace vlgui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

QDBusMessage ScreenSaverCall(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

PowerInhibit::PowerInhibit(const QDBusConnection& bus, Logger log)
    : bus_(bus), log_(std::move(log)) {
  if (!log_) log_ = [](const QString& line) { qWarning().noquote() << line; };
  SetPowerInhibitHandler(&PowerInhibit::EngineHandler, this);
}

PowerInhibit::~PowerInhibit() {
  // The engine calls the handler under the lock this takes, so no call is
  // under way once it returns.
  SetPowerInhibitHandler(nullptr, nullptr);
  for (const Hold& hold : holds_) {
    if (hold.state != Hold::State::Held) continue;
    QDBusMessage call = ScreenSaverCall(QStringLiteral("UnInhibit"));
    call << hold.cookie;
    bus_.send(call);  // queued on the connection; no answer awaited
  }
}

void PowerInhibit::EngineHandler(void* ctx, int inhibit) {
  static_cast<PowerInhibit*>(ctx)->request(inhibit != 0);
}

void PowerInhibit::request(bool inhibit) {
  QMetaObject::invokeMethod(
      &thread_, [this, inhibit] { inhibit ? begin() : end(); }, Qt::QueuedConnection);
}

void PowerInhibit::begin() {
  if (!bus_.isConnected()) {
    warnOnce(QStringLiteral("Cannot keep the screen awake during previews: no session bus (%1)")
                 .arg(bus_.lastError().message()));
    return;
  }
  QDBusMessage call = ScreenSaverCall(QStringLiteral("Inhibit"));
  call << QStringLiteral("Velmora") << QStringLiteral("Playing a preview");
  holds_.emplace_back();
  Hold* hold = &holds_.back();
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), &thread_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &thread_,
                   [this, hold](QDBusPendingCallWatcher* w) { onInhibitAnswer(hold, w); });
}

void PowerInhibit::end() {
  // The oldest start whose end has not come yet.
  auto it = std::find_if(holds_.begin(), holds_.end(),
                         [](const Hold& h) { return !h.endRequested; });
  if (it == holds_.end()) return;
  switch (it->state) {
    case Hold::State::Held:
      unInhibit(it->cookie);
      holds_.erase(it);
      break;
    case Hold::State::Failed:
      holds_.erase(it);
      break;
    case Hold::State::Waiting:
      it->endRequested = true;
      break;
  }
}

void PowerInhibit::onInhibitAnswer(Hold* hold, QDBusPendingCallWatcher* watcher) {
  watcher->deleteLater();
  const QDBusPendingReply<uint> reply = *watcher;
  if (reply.isError()) {
    warnOnce(QStringLiteral("Cannot keep the screen awake during previews: %1")
                 .arg(reply.error().message()));
    if (hold->endRequested)
      eraseHold(hold);
    else
      hold->state = Hold::State::Failed;
    return;
  }
  hold->cookie = reply.value();
  if (hold->endRequested) {
    unInhibit(hold->cookie);
    eraseHold(hold);
  } else {
    hold->state = Hold::State::Held;
  }
}

void PowerInhibit::unInhibit(uint cookie) {
  QDBusMessage call = ScreenSaverCall(QStringLiteral("UnInhibit"));
  call << cookie;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), &thread_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &thread_,
                   [this, cookie](QDBusPendingCallWatcher* w) {
                     w->deleteLater();
                     if (w->isError())
                       warnOnce(QStringLiteral("Could not end the screen-saver inhibit %1: %2")
                                    .arg(cookie)
                                    .arg(w->error().message()));
                   });
}

void PowerInhibit::eraseHold(const Hold* hold) {
  holds_.remove_if([hold](const Hold& h) { return &h == hold; });
}

void PowerInhibit::warnOnce(const QString& line) {
  if (warned_) return;
  warned_ = true;
  log_(line);
}

}  // namespace vlgui
