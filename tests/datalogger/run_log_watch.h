// What the engine wrote to the run log and showed the user while a test
// ran: the run log is shared by the whole test process, so a watch reads
// only what was appended after it was made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "tests/support/test_env.h"

namespace importtest {

class RunLogWatch {
 public:
  RunLogWatch() : start_(vltest::ReadFile(vl::Engine().logPath).size()) {}
  std::string Text() const {
    std::string all = vltest::ReadFile(vl::Engine().logPath);
    return all.size() > start_ ? all.substr(start_) : std::string();
  }
  bool Has(std::string_view text) const { return Text().find(text) != std::string::npos; }

 private:
  size_t start_;
};

// Records the messages shown to the user (level and text) while it lives.
class ShownMessages {
 public:
  struct Shown {
    int level;
    std::string text;
  };
  ShownMessages() { SetMessageSink(&Record, this); }
  ~ShownMessages() { SetMessageSink(nullptr, nullptr); }
  ShownMessages(const ShownMessages&) = delete;
  ShownMessages& operator=(const ShownMessages&) = delete;
  std::vector<Shown> shown;

 private:
  static int Record(void* ctx, int level, const char*, const char* text) {
    static_cast<ShownMessages*>(ctx)->shown.push_back({level, text ? text : ""});
    return 0;
  }
};

}  // namespace importtest
