#include "engine/core/update_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/update_check.h"
#include "tests/net/update_fixture.h"
#include "tests/support/engine_messages.h"
#include "tests/support/fresh_engine.h"

using vl::UpdateServer;

namespace {

// A name of n bytes made of 63-byte labels.
std::string NameOfLength(size_t n) {
  std::string name;
  while (name.size() < n) {
    if (!name.empty()) name += '.';
    name += std::string(std::min<size_t>(63, n - name.size()), 'a');
  }
  return name;
}

const UpdateServer kEarlier{"192.0.2.1", 1234};

}  // namespace

class UpdateServerSetting : public vltest::FreshEngineTest {};

TEST_F(UpdateServerSetting, SetUpdateServerTakesNamesAndAddressesOnly) {
  struct Case {
    std::string host;
    int port;
    bool taken;
  } cases[] = {
      {"updates.example.org", 80, true},
      {"127.0.0.1", 8080, true},
      {"::1", 1, true},
      {"2001:db8::5", 65535, true},
      {"localhost", 80, true},
      {"a-b.c-9", 80, true},
      {"xn--bcher-kva.example", 80, true},
      {NameOfLength(253), 80, true},
      {NameOfLength(254), 80, false},
      {std::string(64, 'a') + ".example", 80, false},
      {"bad host", 80, false},
      {"host/path", 80, false},
      {"a_b.example", 80, false},
      {"-a.example", 80, false},
      {"a-.example", 80, false},
      {"a..example", 80, false},
      {".example", 80, false},
      {"example.", 80, false},
      {"example.org:8080", 80, false},
      {"[::1]", 80, false},
      {"example.org\r\nX-Injected: 1", 80, false},
      {"ex\xC3\xA4mple.org", 80, false},
      {"%s%n", 80, false},
      {"updates.example.org", 0, false},
      {"updates.example.org", 65536, false},
      {"updates.example.org", -80, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetUpdateServer(kEarlier.host.c_str(), kEarlier.port), 0);
    EXPECT_EQ(SetUpdateServer(c.host.c_str(), c.port), c.taken ? 0 : -1) << c.host << " " << c.port;
    const UpdateServer expected = c.taken ? UpdateServer{c.host, c.port} : kEarlier;
    EXPECT_EQ(vl::CurrentUpdateServer(), expected) << c.host << " " << c.port;
  }
}

TEST_F(UpdateServerSetting, AnEmptyHostTurnsTheCheckOffWhateverThePort) {
  for (const char* host : {static_cast<const char*>(nullptr), ""}) {
    for (int port : {0, 80, 70000}) {
      ASSERT_EQ(SetUpdateServer(kEarlier.host.c_str(), kEarlier.port), 0);
      EXPECT_EQ(SetUpdateServer(host, port), 0);
      EXPECT_EQ(vl::CurrentUpdateServer().host, "");
    }
  }
}

TEST(UpdateServerText, ServerTextsAndTheHostLine) {
  struct Case {
    const char* text;
    std::optional<UpdateServer> server;
    const char* hostLine;  // for a server
  } cases[] = {
      {"updates.example.org", UpdateServer{"updates.example.org", 80}, "updates.example.org"},
      {"updates.example.org:8080", UpdateServer{"updates.example.org", 8080},
       "updates.example.org:8080"},
      {"127.0.0.1:80", UpdateServer{"127.0.0.1", 80}, "127.0.0.1"},
      {"::1", UpdateServer{"::1", 80}, "[::1]"},
      {"[::1]", UpdateServer{"::1", 80}, "[::1]"},
      {"[2001:db8::5]:81", UpdateServer{"2001:db8::5", 81}, "[2001:db8::5]:81"},
      {"", UpdateServer{}, nullptr},
      {"host:", std::nullopt, nullptr},
      {":80", std::nullopt, nullptr},
      {"host:0", std::nullopt, nullptr},
      {"host:65536", std::nullopt, nullptr},
      {"host:+80", std::nullopt, nullptr},
      {"host:80x", std::nullopt, nullptr},
      {"host:000080", std::nullopt, nullptr},
      {"[::1", std::nullopt, nullptr},
      {"[::1]80", std::nullopt, nullptr},
      {"[example.org]:80", std::nullopt, nullptr},
      {"bad host:80", std::nullopt, nullptr},
      {"1:2:3", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    std::optional<UpdateServer> parsed = vl::ParseUpdateServerText(c.text);
    EXPECT_EQ(parsed, c.server) << c.text;
    if (parsed && c.hostLine) {
      EXPECT_EQ(vl::HostHeaderValue(*parsed), c.hostLine) << c.text;
    }
  }
}

// The variable is read when the networking starts, and only when no caller
// has chosen a server.
TEST_F(UpdateServerSetting, TheServerVariableAtTheStart) {
  struct Case {
    const char* value;
    UpdateServer server;
    const char* logged;
  } cases[] = {
      {"127.0.0.1:4321", {"127.0.0.1", 4321}, nullptr},
      {"updates.example.org", {"updates.example.org", 80}, nullptr},
      {"[::1]:8080", {"::1", 8080}, nullptr},
      {"", {}, nullptr},
      {"bad host", {}, "names no usable server"},
      {"updates.example.org:0", {}, "names no usable server"},
  };
  for (const Case& c : cases) {
    vltest::ServerVariable variable(std::string(c.value));
    vltest::LogTail log;
    vl::UpdateCheckState& st = vl::CoreCtx().updateCheck;
    st.serverChosenByCaller = false;
    st.server = kEarlier;
    ASSERT_EQ(vl::InitNet(), 0);
    EXPECT_EQ(vl::CurrentUpdateServer(), c.server) << c.value;
    if (c.logged) {
      EXPECT_EQ(log.count(c.logged), 1u) << c.value;
    }
    vl::NetEnd();
  }

  // Without the variable, the build's default.
  {
    vltest::ServerVariable unset(std::nullopt);
    ASSERT_EQ(vl::InitNet(), 0);
    EXPECT_EQ(vl::CurrentUpdateServer().host, VL_UPDATE_HOST);
    if (!vl::CurrentUpdateServer().host.empty()) {
      EXPECT_EQ(vl::CurrentUpdateServer().port, VL_UPDATE_PORT);
    }
    vl::NetEnd();
  }

  // A server chosen by a caller, before the start or in an earlier run,
  // stays.
  vltest::ServerVariable variable(std::string("127.0.0.1:4321"));
  ASSERT_EQ(SetUpdateServer("updates.example.org", 81), 0);
  ASSERT_EQ(vl::InitNet(), 0);
  EXPECT_EQ(vl::CurrentUpdateServer(), (UpdateServer{"updates.example.org", 81}));
  vl::NetEnd();
  ASSERT_EQ(vl::InitNet(), 0);
  EXPECT_EQ(vl::CurrentUpdateServer(), (UpdateServer{"updates.example.org", 81}));
  vl::NetEnd();
}
