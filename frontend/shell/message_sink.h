// Where the engine's messages for the user arrive: the boxes of message
// levels 2 to 4 (information, warning, error), titled "Information",
// "Warning!" and "ERROR!". Levels 0 and 1 are for the run log only, and
// other levels are not shown either.
//
// The engine calls the sink on whichever thread logs, and the sink must
// never hold that thread up: it copies the text and returns at once.
// Messages are shown on the GUI thread (the one that made the sink), in
// the order they arrived:
// - from another thread, they are queued and a show is posted to the GUI
//   thread;
// - on the GUI thread inside an engine call (see EngineCallGate), they
//   wait until the outermost call has returned, so that no box ever runs
//   its event loop inside the engine;
// - while one box is up, the next waits for it to close.
//
// Lifetime: the sink registers itself with the engine when made and
// unregisters when destroyed. An engine thread may be inside the callback
// at the moment it is unregistered, so destroy the sink only after EndVL
// (or when no engine thread can log any more).
#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>

#include "frontend/shell/engine_call_gate.h"

namespace vlgui {

class MessageSink {
 public:
  // Shows one box; called on the GUI thread only, outside engine calls.
  // The real one hands the box to the Prompter.
  using Presenter = std::function<void(int level, const QString& title, const QString& text)>;

  // On the GUI thread, with the gate the engine wrappers mark their calls on.
  MessageSink(EngineCallGate& gate, Presenter presenter);
  ~MessageSink();
  MessageSink(const MessageSink&) = delete;
  MessageSink& operator=(const MessageSink&) = delete;

  // The box title of a level, or an empty text for levels not shown.
  static QString titleFor(int level);

  // What the engine's callback does, on any thread: copies the message
  // and queues it (or shows it at once, on the GUI thread outside engine
  // calls). Returns 0, which the engine's logging call returns.
  int receive(int level, const char* text);

  // Shows whatever waits, unless an engine call or a box is under way on
  // the GUI thread (then it is shown when that ends). GUI thread only.
  void showPending();

 private:
  struct Message {
    int level = 0;
    QString text;
  };

  static int EngineCallback(void* ctx, int level, const char* caption, const char* text);

  EngineCallGate& gate_;
  const Presenter presenter_;
  // Lives on the GUI thread: what other threads post the show to.
  QObject guiThread_;

  std::mutex mutex_;
  std::deque<Message> pending_;  // guarded by mutex_
  bool showPosted_ = false;      // guarded by mutex_: a posted show not yet run

  bool presenting_ = false;  // GUI thread only: a box is up
};

}  // namespace vlgui
