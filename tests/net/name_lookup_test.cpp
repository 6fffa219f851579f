#include "engine/platform/name_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>

#include <chrono>
#include <thread>

#include "engine/platform/net_wait.h"
#include "tests/net/delayed_wake.h"
#include "tests/net/stalled_lookup.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int LookupThatMustNotRun(const std::string&, int, std::vector<vl::NetAddress>*) {
  ADD_FAILURE() << "a numeric host or localhost was looked up";
  return EAI_FAIL;
}

int LookupThatFinds192(const std::string&, int port, std::vector<vl::NetAddress>* found) {
  vl::NetAddress address;
  vl::NumericAddress("192.0.2.7", port, &address);
  found->push_back(address);
  return 0;
}

int LookupThatFails(const std::string&, int, std::vector<vl::NetAddress>*) { return EAI_NONAME; }

std::string AddressText(const vl::NetAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.family() == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address.get())->sin_addr, text,
              sizeof text);
  else
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address.get())->sin6_addr, text,
              sizeof text);
  return text;
}

int PortOf(const vl::NetAddress& address) {
  return ntohs(address.family() == AF_INET
                   ? reinterpret_cast<const sockaddr_in*>(address.get())->sin_port
                   : reinterpret_cast<const sockaddr_in6*>(address.get())->sin6_port);
}

}  // namespace

TEST(NameLookup, AddressesAndLocalhostAreUsedWithoutALookup) {
  struct Case {
    const char* host;
    const char* address;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"192.168.1.254", "192.168.1.254"},
      {"0.0.0.0", "0.0.0.0"},
      {"::1", "::1"},
      {"2001:db8::5", "2001:db8::5"},
      {"localhost", "127.0.0.1"},
      {"LocalHost", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    vl::ResolvedHost resolved =
        vl::ResolveHost(c.host, 8080, vl::DeadlineAfterMs(1000), -1, LookupThatMustNotRun);
    ASSERT_EQ(resolved.outcome, vl::LookupOutcome::kFound) << c.host;
    ASSERT_EQ(resolved.addresses.size(), 1u) << c.host;
    EXPECT_EQ(AddressText(resolved.addresses[0]), c.address) << c.host;
    EXPECT_EQ(PortOf(resolved.addresses[0]), 8080) << c.host;
  }
}

TEST(NameLookup, ANameGoesToTheLookupWithItsAnswerOrItsCode) {
  vl::ResolvedHost found =
      vl::ResolveHost("updates.example", 81, vl::DeadlineAfterMs(5000), -1, LookupThatFinds192);
  ASSERT_EQ(found.outcome, vl::LookupOutcome::kFound);
  ASSERT_EQ(found.addresses.size(), 1u);
  EXPECT_EQ(AddressText(found.addresses[0]), "192.0.2.7");
  EXPECT_EQ(PortOf(found.addresses[0]), 81);

  // 1.2.3.256 is no address: a name, looked up.
  vl::ResolvedHost failed =
      vl::ResolveHost("1.2.3.256", 81, vl::DeadlineAfterMs(5000), -1, LookupThatFails);
  EXPECT_EQ(failed.outcome, vl::LookupOutcome::kNotFound);
  EXPECT_EQ(failed.error, EAI_NONAME);
  EXPECT_TRUE(failed.addresses.empty());
}

TEST(NameLookup, TheSystemLookupFindsLocalhostsAddresses) {
  std::vector<vl::NetAddress> found;
  ASSERT_EQ(vl::SystemNameLookup("localhost", 443, &found), 0);
  ASSERT_FALSE(found.empty());
  for (const vl::NetAddress& address : found) EXPECT_EQ(PortOf(address), 443);
}

// The resolver cannot be interrupted: a stalled lookup must cost the caller
// no more than its deadline, or nothing at all once the wake is raised, and
// finish on its own later.
TEST(NameLookup, AStalledLookupIsLeftAtTheDeadlineOrTheWakeAndEndsByItself) {
  vltest::StalledLookup stalled;

  auto start = Clock::now();
  vl::ResolvedHost resolved = vl::ResolveHost("stalled.example", 80, vl::DeadlineAfterMs(200), -1,
                                              vltest::StalledLookup::Lookup);
  EXPECT_EQ(resolved.outcome, vl::LookupOutcome::kTimedOut);
  EXPECT_GE(MsSince(start), 190);
  EXPECT_LT(MsSince(start), 1000);

  vltest::DelayedWake wake(100);
  ASSERT_TRUE(wake.opened());
  start = Clock::now();
  resolved = vl::ResolveHost("stalled.example", 80, vl::DeadlineAfterMs(10000), wake.fd(),
                             vltest::StalledLookup::Lookup);
  EXPECT_EQ(resolved.outcome, vl::LookupOutcome::kWoken);
  EXPECT_LT(MsSince(start), 1000);
  wake.join();

  EXPECT_TRUE(stalled.waitStarted(2, 5000));
  stalled.release();
  EXPECT_TRUE(stalled.waitFinished(2, 5000));
}
