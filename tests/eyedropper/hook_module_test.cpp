// The eyedropper module through its exports, loaded as the engine loads it,
// against an X server of the test's own.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/dynlib.h"
#include "hook/vl_hook.h"
#include "tests/eyedropper/x_test_display.h"

namespace {

using eyetest::Rgb;
using eyetest::ScopedEnv;
using eyetest::WaitUntil;
using eyetest::XClient;
using eyetest::XServer;
using Clock = std::chrono::steady_clock;

constexpr auto kPromptly = std::chrono::seconds(2);

// The left and right halves of the screen, in colours whose three bytes
// differ, so that a swapped byte or a swapped coordinate shows.
constexpr int kLeftColour = Rgb(0x12, 0x9A, 0xE7);
constexpr int kRightColour = Rgb(0xF0, 0x35, 0x08);
constexpr int kHalf = XServer::kWidth / 2;

// What a procedure installed by a test saw of the last press.
struct PressSeen {
  std::atomic<int> calls{0};
  int code = 0;
  int message = 0;
  VlMouseEvent event{};
  std::thread::id thread;
  bool pointerFree = false;  // whether another program could take it then
};
PressSeen& Seen() {
  static PressSeen seen;
  return seen;
}
int RecordingProc(int code, int message, const VlMouseEvent* event) {
  PressSeen& seen = Seen();
  seen.code = code;
  seen.message = message;
  seen.event = *event;
  seen.thread = std::this_thread::get_id();
  seen.pointerFree = XClient().canGrabPointer();
  seen.calls.fetch_add(1, std::memory_order_release);
  return 1;
}

// The real module on a screen of two halves. The module is loaded for each
// test, so its state starts afresh.
class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(server_.failure(), "");
    ASSERT_TRUE(client_.usable());
    left_ = client_.solidWindow(0, 0, kHalf, XServer::kHeight, kLeftColour);
    right_ = client_.solidWindow(kHalf, 0, kHalf, XServer::kHeight, kRightColour);
    std::string error;
    ASSERT_TRUE(module_.open(VL_HOOK_MODULE, &error)) << error;
    init = module_.function<VlInitEyedropperFn>("InitEyedropper");
    end = module_.function<VlEndEyedropperFn>("EndEyedropper");
    getColor = module_.function<VlGetEyedropperColorFn>("GetEyedropperColor");
    proc = module_.function<VlHookProc>("EyedropperProc");
    proc2 = module_.function<VlHookProc>("EyedropperProc2");
    install = module_.function<VlHookInstallFn>("VlHookInstall");
    remove = module_.function<VlHookRemoveFn>("VlHookRemove");
    ASSERT_TRUE(init && end && getColor && proc && proc2 && install && remove);
    Seen().calls = 0;
  }
  void TearDown() override {
    if (remove) remove();
  }

  // Waits until the module's pick has an answer.
  int AwaitAnswer() {
    int answer = VL_EYEDROPPER_PICKING;
    WaitUntil([&] { return (answer = getColor()) != VL_EYEDROPPER_PICKING; });
    return answer;
  }

  XServer server_;
  XClient client_;
  eyetest::XWindow left_ = 0, right_ = 0;
  vl::DynamicLibrary module_;
  VlInitEyedropperFn init = nullptr;
  VlEndEyedropperFn end = nullptr;
  VlGetEyedropperColorFn getColor = nullptr;
  VlHookProc proc = nullptr;
  VlHookProc proc2 = nullptr;
  VlHookInstallFn install = nullptr;
  VlHookRemoveFn remove = nullptr;
};

TEST_F(HookTest, NothingIsPickedBeforeAPressAndArmingForgetsThePick) {
  EXPECT_EQ(getColor(), VL_EYEDROPPER_PICKING);
  EXPECT_EQ(init(), 0);
  EXPECT_EQ(getColor(), VL_EYEDROPPER_PICKING);
  const VlMouseEvent press{10, 10, 0, 0};
  EXPECT_EQ(proc(0, VL_HOOK_MSG_LEFT_PRESS, &press), 1);
  EXPECT_EQ(getColor(), kLeftColour);
  EXPECT_EQ(init(), 0);
  EXPECT_EQ(getColor(), VL_EYEDROPPER_PICKING);
}

TEST_F(HookTest, OnlyAnArmedLeftPressWithANonNegativeCodePicksThePixelAtThePress) {
  // The pointer rests on the left half; the presses name points on the
  // right, so a read at the pointer instead of the press shows.
  client_.movePointer(20, 20);
  struct Case {
    const char* name;
    bool armed;
    int code;
    int message;
    int x, y;
    int result;
    int colour;
  } cases[] = {
      {"armed left press", true, 0, VL_HOOK_MSG_LEFT_PRESS, 300, 10, 1, kRightColour},
      {"its far corner", true, 0, VL_HOOK_MSG_LEFT_PRESS, XServer::kWidth - 1, XServer::kHeight - 1,
       1, kRightColour},
      {"x and y not swapped", true, 0, VL_HOOK_MSG_LEFT_PRESS, 10, 200, 1, kLeftColour},
      {"negative code", true, -1, VL_HOOK_MSG_LEFT_PRESS, 300, 10, 0, VL_EYEDROPPER_PICKING},
      {"a move", true, 0, VL_HOOK_MSG_MOUSE_MOVE, 300, 10, 0, VL_EYEDROPPER_PICKING},
      {"a left release", true, 0, 514, 300, 10, 0, VL_EYEDROPPER_PICKING},
      {"disarmed", false, 0, VL_HOOK_MSG_LEFT_PRESS, 300, 10, 0, VL_EYEDROPPER_PICKING},
      {"off the screen", true, 0, VL_HOOK_MSG_LEFT_PRESS, XServer::kWidth, 10, 1,
       VL_EYEDROPPER_PICKING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    init();
    if (!c.armed) end();
    const VlMouseEvent press{c.x, c.y, 0, 0};
    EXPECT_EQ(proc(c.code, c.message, &press), c.result);
    EXPECT_EQ(getColor(), c.colour);
  }
}

TEST_F(HookTest, TheMoveProcedureSwallowsMovesOnlyWhenArmedAndNeverPicks) {
  struct Case {
    const char* name;
    bool armed;
    int code;
    int message;
    int result;
  } cases[] = {
      {"armed move", true, 0, VL_HOOK_MSG_MOUSE_MOVE, 1},
      {"negative code", true, -1, VL_HOOK_MSG_MOUSE_MOVE, 0},
      {"a left press", true, 0, VL_HOOK_MSG_LEFT_PRESS, 0},
      {"disarmed", false, 0, VL_HOOK_MSG_MOUSE_MOVE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    init();
    if (!c.armed) end();
    const VlMouseEvent event{300, 10, 0, 0};
    EXPECT_EQ(proc2(c.code, c.message, &event), c.result);
    EXPECT_EQ(getColor(), VL_EYEDROPPER_PICKING);
  }
}

TEST_F(HookTest, TheHookCallsItsProcedureOnItsOwnThreadAfterLettingGo) {
  init();
  char reason[256] = "";
  ASSERT_EQ(install(&RecordingProc, reason, sizeof reason), 0) << reason;
  EXPECT_FALSE(client_.canGrabPointer());
  EXPECT_FALSE(client_.canGrabKeyboard());

  // Other buttons pick nothing; the hook waits on for the left one.
  client_.movePointer(300, 200);
  client_.click(3);
  client_.movePointer(123, 45);
  client_.click();
  ASSERT_TRUE(WaitUntil([] { return Seen().calls.load(std::memory_order_acquire) > 0; }));
  const PressSeen& seen = Seen();
  EXPECT_EQ(seen.code, 0);
  EXPECT_EQ(seen.message, VL_HOOK_MSG_LEFT_PRESS);
  EXPECT_EQ(seen.event.x, 123);  // root coordinates, not the window's
  EXPECT_EQ(seen.event.y, 45);
  EXPECT_NE(seen.thread, std::this_thread::get_id());
  EXPECT_TRUE(seen.pointerFree);  // let go before the procedure ran
  // The press reached no window, and nothing is held afterwards.
  for (const eyetest::ButtonEvent& event : client_.buttonEvents(left_)) EXPECT_FALSE(event.press);
  EXPECT_TRUE(client_.canGrabPointer());
  EXPECT_TRUE(client_.canGrabKeyboard());
  // This procedure picks nothing: a press without a colour ends the pick
  // as a cancel, so that a poll is not left waiting.
  EXPECT_EQ(AwaitAnswer(), VL_EYEDROPPER_CANCELLED);
  EXPECT_EQ(Seen().calls.load(), 1);
}

TEST_F(HookTest, RefusedInstallsSayWhyQuicklyAndHoldNothing) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>()> arrange;
    const char* reason;
  } cases[] = {
      {"no display", [] { return std::make_shared<ScopedEnv>("DISPLAY", nullptr); },
       "no X display (DISPLAY is not set)"},
      {"no server at the display", [] { return std::make_shared<ScopedEnv>("DISPLAY", ":9999"); },
       "cannot open the X display \":9999\""},
      {"pointer held by another program",
       [] {
         auto other = std::make_shared<XClient>();
         EXPECT_TRUE(other->holdPointer());
         return other;
       },
       "the pointer grab was refused (AlreadyGrabbed)"},
      {"keyboard held by another program",
       [] {
         auto other = std::make_shared<XClient>();
         EXPECT_TRUE(other->holdKeyboard());
         return other;
       },
       "the keyboard grab was refused (AlreadyGrabbed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    init();
    {
      std::shared_ptr<void> arranged = c.arrange();
      char reason[256] = "";
      const auto start = Clock::now();
      EXPECT_EQ(install(proc, reason, sizeof reason), -1);
      EXPECT_LT(Clock::now() - start, kPromptly);
      EXPECT_NE(std::strstr(reason, c.reason), nullptr) << reason;
    }
    EXPECT_EQ(getColor(), VL_EYEDROPPER_PICKING);
    EXPECT_TRUE(client_.canGrabPointer());
    EXPECT_TRUE(client_.canGrabKeyboard());
    remove();  // nothing installed: nothing to do
  }
}

TEST_F(HookTest, ASecondInstallIsRefusedAndTheFirstStillPicks) {
  init();
  ASSERT_EQ(install(proc, nullptr, 0), 0);
  char reason[8];
  std::memset(reason, 'x', sizeof reason);
  EXPECT_EQ(install(proc, reason, 6), -1);
  EXPECT_STREQ(reason, "a hoo");  // "a hook is already installed", cut to fit
  EXPECT_EQ(reason[6], 'x');
  std::memset(reason, 'x', sizeof reason);
  EXPECT_EQ(install(nullptr, reason, sizeof reason), -1);
  EXPECT_STREQ(reason, "no hook");

  client_.movePointer(250, 100);
  client_.click();
  EXPECT_EQ(AwaitAnswer(), kRightColour);
  EXPECT_TRUE(client_.canGrabPointer());
  for (const eyetest::ButtonEvent& event : client_.buttonEvents(right_)) EXPECT_FALSE(event.press);
}

TEST_F(HookTest, EscOrATimeOutCancelsAndLetsGo) {
  struct Case {
    const char* name;
    const char* timeoutMs;
    bool escape;
    std::chrono::milliseconds notBefore;
  } cases[] = {
      {"Esc", nullptr, true, std::chrono::milliseconds(0)},
      {"time-out", "300", false, std::chrono::milliseconds(300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv timeout("VL_EYEDROPPER_TIMEOUT_MS", c.timeoutMs);
    init();
    const auto start = Clock::now();
    ASSERT_EQ(install(proc, nullptr, 0), 0);
    if (c.escape) client_.pressKey(XK_Escape);
    EXPECT_EQ(AwaitAnswer(), VL_EYEDROPPER_CANCELLED);
    EXPECT_GE(Clock::now() - start, c.notBefore);
    EXPECT_TRUE(client_.canGrabPointer());
    EXPECT_TRUE(client_.canGrabKeyboard());
    remove();
  }
}

TEST_F(HookTest, RemovalLetsGoOfAPickStillWaiting) {
  init();
  ASSERT_EQ(install(proc, nullptr, 0), 0);
  EXPECT_FALSE(client_.canGrabPointer());
  const auto start = Clock::now();
  remove();
  EXPECT_LT(Clock::now() - start, kPromptly);
  EXPECT_TRUE(client_.canGrabPointer());
  EXPECT_TRUE(client_.canGrabKeyboard());
  EXPECT_EQ(getColor(), VL_EYEDROPPER_PICKING);
  // A removed hook can be installed again.
  ASSERT_EQ(install(proc, nullptr, 0), 0);
  EXPECT_FALSE(client_.canGrabPointer());
}

// On screens of fewer bits the pixel is packed and looked up differently;
// the colour is the one the screen shows, the nearest to the one asked for.
TEST(HookScreenDepths, ThePickedColourIsTheOneTheScreenShowsAtEveryDepth) {
  for (int depth : {24, 16, 8}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    XServer server(depth);
    ASSERT_EQ(server.failure(), "");
    XClient client;
    ASSERT_TRUE(client.usable());
    int left = 0, right = 0;
    client.solidWindow(0, 0, kHalf, XServer::kHeight, kLeftColour, &left);
    client.solidWindow(kHalf, 0, kHalf, XServer::kHeight, kRightColour, &right);
    ASSERT_NE(left, right);
    vl::DynamicLibrary module;
    std::string error;
    ASSERT_TRUE(module.open(VL_HOOK_MODULE, &error)) << error;
    auto init = module.function<VlInitEyedropperFn>("InitEyedropper");
    auto proc = module.function<VlHookProc>("EyedropperProc");
    auto getColor = module.function<VlGetEyedropperColorFn>("GetEyedropperColor");
    ASSERT_TRUE(init && proc && getColor);
    init();
    const VlMouseEvent onLeft{20, 200, 0, 0}, onRight{300, 20, 0, 0};
    EXPECT_EQ(proc(0, VL_HOOK_MSG_LEFT_PRESS, &onLeft), 1);
    EXPECT_EQ(getColor(), left);
    EXPECT_EQ(proc(0, VL_HOOK_MSG_LEFT_PRESS, &onRight), 1);
    EXPECT_EQ(getColor(), right);  // a later press overwrites the colour
    if (depth == 24) {
      EXPECT_EQ(left, kLeftColour);
      EXPECT_EQ(right, kRightColour);
    }
  }
}

}  // namespace
