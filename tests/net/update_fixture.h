// What the update check's tests share: a fixture with the networking
// started on a fresh engine context (stopped again in TearDown), replies as
// a server sends them, and a stopwatch.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/core_context.h"
#include "engine/core/update_check.h"
#include "tests/net/loopback_server.h"
#include "tests/support/fresh_engine.h"

namespace vltest {

class Stopwatch {
 public:
  int64_t ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - start_)
        .count();
  }
  void restart() { start_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A reply with status 200 and body.
inline std::string OkReply(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// Sets VL_UPDATE_SERVER (or unsets it: nullopt) while it lives.
class ServerVariable {
 public:
  explicit ServerVariable(const std::optional<std::string>& value) {
    if (const char* old = getenv("VL_UPDATE_SERVER")) old_ = old;
    if (value)
      setenv("VL_UPDATE_SERVER", value->c_str(), 1);
    else
      unsetenv("VL_UPDATE_SERVER");
  }
  ~ServerVariable() {
    if (old_)
      setenv("VL_UPDATE_SERVER", old_->c_str(), 1);
    else
      unsetenv("VL_UPDATE_SERVER");
  }
  ServerVariable(const ServerVariable&) = delete;
  ServerVariable& operator=(const ServerVariable&) = delete;

 private:
  std::optional<std::string> old_;
};

class UpdateCheckTest : public FreshEngineTest {
 protected:
  void SetUp() override { ASSERT_EQ(vl::InitNet(), 0); }
  void TearDown() override { vl::NetEnd(); }

  static void UseServer(const LoopbackServer& server) {
    ASSERT_GT(server.port(), 0);
    ASSERT_EQ(SetUpdateServer("127.0.0.1", server.port()), 0);
  }
  // Starts the networking again, as a new InitVL does.
  static void RestartNet() {
    vl::NetEnd();
    ASSERT_EQ(vl::InitNet(), 0);
  }
  static vl::UpdateCheckState& State() { return vl::CoreCtx().updateCheck; }
};

}  // namespace vltest
