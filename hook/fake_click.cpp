#include "hook/fake_click.h"

#include <sys/uio.h>

#include <chrono>
#include <cstddef>
#include <thread>

#include "hook/x_connection.h"

namespace vl::hook {
namespace {

constexpr auto kHeldFor = std::chrono::milliseconds(10);
constexpr auto kSettleAfter = std::chrono::milliseconds(5);
constexpr uint8_t kFakeInputRequest = 2;
constexpr uint8_t kLeftButton = 1;

// XTEST's FakeInput request. XCB fills in the two opcodes and the length.
struct FakeInputRequest {
  uint8_t majorOpcode;
  uint8_t minorOpcode;
  uint16_t length;
  uint8_t type;
  uint8_t detail;
  uint8_t pad0[2];
  uint32_t delayMs;  // 0: at once
  uint32_t root;     // for motion only
  uint8_t pad1[8];
  int16_t rootX;
  int16_t rootY;
  uint8_t pad2[7];
  uint8_t deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36, "the protocol's FakeInput size");
static_assert(offsetof(FakeInputRequest, rootX) == 24, "the protocol's FakeInput layout");

void SendFakeButton(xcb_connection_t* c, xcb_extension_t& xtest, uint8_t type) {
  FakeInputRequest request{};
  request.type = type;
  request.detail = kLeftButton;
  // XCB writes below the first part it is given: two spare entries first.
  iovec parts[3] = {};
  parts[2].iov_base = &request;
  parts[2].iov_len = sizeof request;
  const xcb_protocol_request_t shape = {1, &xtest, kFakeInputRequest, 1};
  xcb_send_request(c, 0, parts + 2, &shape);
  xcb_flush(c);
}

}  // namespace

void FakeLeftClick(xcb_extension_t& xtest) {
  XConnection x = XConnection::Open(nullptr);
  if (!x.usable()) return;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x.get(), &xtest);
  if (!extension || !extension->present) return;
  SendFakeButton(x.get(), xtest, XCB_BUTTON_PRESS);
  std::this_thread::sleep_for(kHeldFor);
  SendFakeButton(x.get(), xtest, XCB_BUTTON_RELEASE);
  x.sync();
  std::this_thread::sleep_for(kSettleAfter);
}

}  // namespace vl::hook
