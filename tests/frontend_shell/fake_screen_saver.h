// A stand-in for the desktop's screen saver on a private session bus:
// answers Inhibit with new cookies (at once, or when the test says) and
// records every call.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <vector>

namespace vlshelltest {

class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  struct Call {
    QString method;
    uint cookie = 0;  // given by Inhibit, handed back by UnInhibit
    QString application;
    QString reason;
  };

  explicit FakeScreenSaver(QDBusConnection bus) : bus_(std::move(bus)) {}

  std::vector<Call> calls;
  // When set, Inhibit's answers wait for answerWaiting().
  bool answerLater = false;

  size_t count(const QString& method) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.method == method;
    return n;
  }

  size_t waitingAnswers() const { return waiting_.size(); }

  void answerWaiting() {
    for (const Waiting& w : waiting_) bus_.send(w.message.createReply(w.cookie));
    waiting_.clear();
  }

 public slots:
  uint Inhibit(const QString& application, const QString& reason, const QDBusMessage& message) {
    const uint cookie = nextCookie_++;
    calls.push_back({QStringLiteral("Inhibit"), cookie, application, reason});
    if (answerLater) {
      message.setDelayedReply(true);
      waiting_.push_back({message, cookie});
    }
    return cookie;
  }

  void UnInhibit(uint cookie) { calls.push_back({QStringLiteral("UnInhibit"), cookie, {}, {}}); }

 private:
  struct Waiting {
    QDBusMessage message;
    uint cookie;
  };
  QDBusConnection bus_;
  std::vector<Waiting> waiting_;
  uint nextCookie_ = 7001;
};

}  // namespace vlshelltest
