#include "frontend/shell/engine_call_gate.h"

#include <utility>

namespace vlgui {

EngineCallGate::EngineCallGate() : owner_(std::this_thread::get_id()) {}

bool EngineCallGate::onOwnerThread() const { return std::this_thread::get_id() == owner_; }

bool EngineCallGate::inEngineCall() const { return onOwnerThread() && depth_ > 0; }

void EngineCallGate::setOutermostReturnHandler(std::function<void()> handler) {
  onOutermostReturn_ = std::move(handler);
}

void EngineCallGate::enter() { ++depth_; }

void EngineCallGate::leave() {
  if (--depth_ == 0 && onOutermostReturn_) onOutermostReturn_();
}

EngineCall::EngineCall(EngineCallGate& gate) : gate_(gate), counted_(gate.onOwnerThread()) {
  if (counted_) gate_.enter();
}

EngineCall::~EngineCall() {
  if (counted_) gate_.leave();
}

}  // namespace vlgui
