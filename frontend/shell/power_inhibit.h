// Keeps the screen awake while a preview plays, through the desktop's
// screen saver on the session bus (org.freedesktop.ScreenSaver: Inhibit
// gives a cookie, UnInhibit hands it back). Nothing system-wide is ever
// changed.
//
// The engine calls the handler with 1 when a preview starts and 0 when it
// ends, possibly on its render thread and under its own lock: the handler
// only posts the request to the object's thread, and every bus call is
// asynchronous, so nothing ever waits for the bus. An end that comes
// before the screen saver has answered the start waits for the cookie and
// hands it back as soon as it arrives, so every inhibit that was granted
// is ended exactly once.
//
// Without a session bus, or without a screen saver on it, previews play
// as before: one line goes to the log (the first time only), never a box.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <list>

class QDBusPendingCallWatcher;

namespace vlgui {

class PowerInhibit {
 public:
  using Logger = std::function<void(const QString& line)>;

  // Made on the thread that talks to the bus (the GUI thread); registers
  // with the engine at once and unregisters when destroyed. An empty
  // logger writes to qWarning.
  explicit PowerInhibit(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                        Logger log = {});
  // Hands back the cookies held; an inhibit still waiting for its answer
  // is left to the screen saver (it ends with the bus connection).
  ~PowerInhibit();
  PowerInhibit(const PowerInhibit&) = delete;
  PowerInhibit& operator=(const PowerInhibit&) = delete;

  // What the engine's handler does, from any thread: posts a start
  // (true) or an end (false) to the object's thread.
  void request(bool inhibit);

  // Inhibits granted and not yet handed back, or still awaiting their
  // answer. Object's thread only.
  int outstanding() const { return int(holds_.size()); }

 private:
  struct Hold {
    enum class State { Waiting, Held, Failed };
    State state = State::Waiting;
    uint cookie = 0;
    bool endRequested = false;  // the end came before the answer
  };

  static void EngineHandler(void* ctx, int inhibit);

  void begin();
  void end();
  void onInhibitAnswer(Hold* hold, QDBusPendingCallWatcher* watcher);
  void unInhibit(uint cookie);
  void eraseHold(const Hold* hold);
  void warnOnce(const QString& line);

  QDBusConnection bus_;
  Logger log_;
  QObject thread_;  // context of posts and answers: the object's thread
  std::list<Hold> holds_;  // in request order; nodes stay put while awaited
  bool warned_ = false;
};

}  // namespace vlgui
