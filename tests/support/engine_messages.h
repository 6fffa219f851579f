// What the engine told the user while a test ran: the run log (shared by
// the whole test process, so only what was appended after a LogTail was
// made) and the message boxes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/api/velmora.h"

#include "engine/core/engine_info.h"
#include "tests/support/test_env.h"

namespace vltest {

class LogTail {
 public:
  LogTail() : start_(ReadFile(vl::Engine().logPath).size()) {}
  std::string text() const { return ReadFile(vl::Engine().logPath).substr(start_); }
  bool has(const std::string& part) const { return text().find(part) != std::string::npos; }
  size_t count(const std::string& part) const {
    const std::string all = text();
    size_t n = 0;
    for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1)) ++n;
    return n;
  }

 private:
  size_t start_;
};

// The boxes shown to the user (level and text) while it lives.
class MessageCapture {
 public:
  MessageCapture() { SetMessageSink(&MessageCapture::Sink, this); }
  ~MessageCapture() { SetMessageSink(nullptr, nullptr); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  std::vector<std::pair<int, std::string>> boxes;
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& box : boxes) out.push_back(box.second);
    return out;
  }

 private:
  static int Sink(void* ctx, int level, const char*, const char* text) {
    static_cast<MessageCapture*>(ctx)->boxes.emplace_back(level, text ? text : "");
    return 0;
  }
};

}  // namespace vltest
