// Knows whether the GUI thread is inside a call into the engine.
//
// Engine callbacks can arrive on the GUI thread while the engine is still
// in the middle of a call (a message logged from inside an export, or from
// a file dialog the engine asked for). A box shown there would run a nested
// event loop inside the engine; instead, work for the GUI waits until the
// outermost engine call has returned. Every engine wrapper marks its call
// with an EngineCall scope; scopes nest.
//
// Only the thread that made the gate (the GUI thread) is counted: calls on
// worker threads never hold up the GUI, whose messages from those threads
// are queued to it anyway.
#pragma once

#include <functional>
#include <thread>

namespace vlgui {

class EngineCallGate {
 public:
  // The constructing thread is the one that is counted.
  EngineCallGate();
  EngineCallGate(const EngineCallGate&) = delete;
  EngineCallGate& operator=(const EngineCallGate&) = delete;

  bool onOwnerThread() const;
  // On the owner thread: whether an engine call is under way there. Other
  // threads always get false (their calls are not counted).
  bool inEngineCall() const;
  // Called on the owner thread each time its outermost engine call has
  // returned; empty to remove.
  void setOutermostReturnHandler(std::function<void()> handler);

 private:
  friend class EngineCall;
  void enter();
  void leave();

  const std::thread::id owner_;
  int depth_ = 0;  // owner thread only
  std::function<void()> onOutermostReturn_;
};

// Marks one engine call for its lifetime.
class EngineCall {
 public:
  explicit EngineCall(EngineCallGate& gate);
  ~EngineCall();
  EngineCall(const EngineCall&) = delete;
  EngineCall& operator=(const EngineCall&) = delete;

 private:
  EngineCallGate& gate_;
  const bool counted_;
};

}  // namespace vlgui
