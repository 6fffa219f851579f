// The engine's eyedropper through velmora.h: StartEyedropper,
// CheckEyedropper, ClickCurPos and EndVL, with the real hook module on an X
// server of the test's own, and with modules that are missing or lack an
// entry point.
#include <X11/keysym.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "hook/vl_hook.h"
#include "tests/eyedropper/x_test_display.h"
#include "tests/support/engine_messages.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

using eyetest::Loaded;
using eyetest::Rgb;
using eyetest::ScopedEnv;
using eyetest::WaitUntil;
using eyetest::XClient;
using eyetest::XServer;
using vltest::LogTail;
using Clock = std::chrono::steady_clock;

constexpr auto kPromptly = std::chrono::seconds(2);
constexpr const char* kStartRefused = "SetWindowsHookEx(WH_MOUSE_LL) failed in DoEyedropper()";

// A point of the screen and the colour shown there.
struct Spot {
  const char* name;
  int x, y;
  int colour;
};

// Four quarters in colours whose bytes all differ, so that a swapped byte,
// a swapped coordinate or an offset shows.
constexpr int kTopLeft = Rgb(0x12, 0x9A, 0xE7);
constexpr int kTopRight = Rgb(0xF0, 0x35, 0x08);
constexpr int kBottomLeft = Rgb(0x4C, 0xD1, 0x7E);
constexpr int kBottomRight = Rgb(0xA5, 0x0B, 0x63);

// A started engine whose plugin folder holds the real hook module, on a
// screen of four coloured quarters.
class Eyedropper : public vltest::FreshEngineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(server_.failure(), "");
    ASSERT_TRUE(client_.usable());
    const int w = XServer::kWidth / 2, h = XServer::kHeight / 2;
    windows_ = {client_.solidWindow(0, 0, w, h, kTopLeft),
                client_.solidWindow(w, 0, w, h, kTopRight),
                client_.solidWindow(0, h, w, h, kBottomLeft),
                client_.solidWindow(w, h, w, h, kBottomRight)};
    ASSERT_EQ(symlink(VL_HOOK_MODULE, (pluginDir_ + "/VLHook.so").c_str()), 0);
    ASSERT_EQ(InitVL(nullptr), 0);
  }
  void TearDown() override { EndVL(); }

  // Polls as the front end's timer does, until the pick has an answer.
  static int AwaitAnswer() {
    int answer = -1;
    WaitUntil([&] { return (answer = CheckEyedropper()) != -1; });
    return answer;
  }
  void ClickAt(const Spot& spot) {
    client_.movePointer(spot.x, spot.y);
    client_.click();
  }
  // No window of the screen got a button press.
  void ExpectNoPressReachedAWindow() {
    for (eyetest::XWindow window : windows_)
      for (const eyetest::ButtonEvent& event : client_.buttonEvents(window))
        EXPECT_FALSE(event.press);
  }
  void ExpectNothingHeld() {
    EXPECT_TRUE(client_.canGrabPointer());
    EXPECT_TRUE(client_.canGrabKeyboard());
  }

  XServer server_;
  XClient client_;
  std::vector<eyetest::XWindow> windows_;
  const std::string pluginDir_ = vltest::MakeTempSubdir("hook-plugins");
  ScopedEnv plugins_{"VL_PLUGIN_DIR", pluginDir_.c_str()};
  // The media modules are not in this plugin folder: their boxes go here.
  vltest::MessageCapture boxes_;
};

TEST_F(Eyedropper, AClickPicksTheColourUnderThePointerAndLetsGoAtOnce) {
  const Spot spots[] = {
      {"top left", 20, 30, kTopLeft},
      {"top right", 300, 10, kTopRight},
      {"bottom left", 10, 230, kBottomLeft},
      {"bottom right corner", XServer::kWidth - 1, XServer::kHeight - 1, kBottomRight},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.name);
    ASSERT_EQ(StartEyedropper(), 0);
    EXPECT_TRUE(Loaded(VL_HOOK_MODULE));
    EXPECT_FALSE(client_.canGrabPointer());  // the eyedropper holds it
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CheckEyedropper(), -1);

    ClickAt(spot);
    EXPECT_EQ(AwaitAnswer(), spot.colour);
    // Another program can take the pointer the moment the colour is known.
    ExpectNothingHeld();
    ExpectNoPressReachedAWindow();
    EXPECT_EQ(CheckEyedropper(), -99);
    EXPECT_EQ(CheckEyedropper(), -99);
    EXPECT_FALSE(Loaded(VL_HOOK_MODULE));
  }
}

TEST_F(Eyedropper, EscOrATimeOutCancelsTheEyedropper) {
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
    const auto start = Clock::now();
    ASSERT_EQ(StartEyedropper(), 0);
    EXPECT_EQ(CheckEyedropper(), -1);
    if (c.escape) client_.pressKey(XK_Escape);
    EXPECT_EQ(AwaitAnswer(), -2);
    EXPECT_GE(Clock::now() - start, c.notBefore);
    ExpectNothingHeld();
    EXPECT_EQ(CheckEyedropper(), -99);
    EXPECT_FALSE(Loaded(VL_HOOK_MODULE));
  }
}

TEST_F(Eyedropper, AnXServerThatGoesAwayCancelsThePickAndNothingHangsOrEnds) {
  // A second server, which the test's own client never talks to: only the
  // eyedropper's connections break.
  XServer going;
  ASSERT_EQ(going.failure(), "");
  ASSERT_EQ(StartEyedropper(), 0);
  going.stop();
  EXPECT_EQ(AwaitAnswer(), -2);
  EXPECT_EQ(CheckEyedropper(), -99);
  EXPECT_FALSE(Loaded(VL_HOOK_MODULE));

  // DISPLAY still names the server that is gone.
  LogTail log;
  const auto start = Clock::now();
  EXPECT_EQ(StartEyedropper(), -3);
  EXPECT_TRUE(log.has("VLHook.so: cannot open the X display")) << log.text();
  ClickCurPos();
  EXPECT_LT(Clock::now() - start, kPromptly);
}

TEST_F(Eyedropper, AGrabHeldByAnotherProgramRefusesTheStartAndTheLogSaysWhy) {
  struct Case {
    const char* name;
    bool (XClient::*hold)();
    const char* reason;
  } cases[] = {
      {"pointer", &XClient::holdPointer, "the pointer grab was refused (AlreadyGrabbed)"},
      {"keyboard", &XClient::holdKeyboard, "the keyboard grab was refused (AlreadyGrabbed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      XClient other;
      ASSERT_TRUE((other.*c.hold)());
      LogTail log;
      EXPECT_EQ(StartEyedropper(), -3);
      EXPECT_EQ(log.count(kStartRefused), 1u);
      EXPECT_TRUE(log.has(std::string("VLHook.so: ") + c.reason)) << log.text();
      EXPECT_EQ(CheckEyedropper(), -99);
      EXPECT_FALSE(Loaded(VL_HOOK_MODULE));
    }
    // Once the other program has let go, nothing of the eyedropper is held.
    ExpectNothingHeld();
  }
}

TEST_F(Eyedropper, StartFailuresReturnAtOnceWithTheirCodeAndLeaveNothingLoaded) {
  struct Case {
    std::string name;
    std::string pluginDir;
    bool display;
    int result;
    std::vector<std::string> logged;
  };
  const std::string noModule = vltest::MakeTempSubdir("no-hook");
  std::vector<Case> cases = {
      {"no display", pluginDir_, false, -3, {kStartRefused, "no X display (DISPLAY is not set)"}},
      {"no module", noModule, true, -1, {"Failed to load VLHook.so in DoEyedropper()"}},
  };
  for (const char* entry : {"InitEyedropper", "GetEyedropperColor", "EyedropperProc",
                            "VlHookInstall", "VlHookRemove"}) {
    const std::string folder = std::string(VL_TEST_HOOK_ROOT) + "/hook-without-" + entry;
    cases.push_back({std::string("a module without ") + entry, folder, true, -2,
                     {"Failed to locate VLHook.so procs in DoEyedropper()"}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv plugins("VL_PLUGIN_DIR", c.pluginDir.c_str());
    ScopedEnv display("DISPLAY", c.display ? server_.display().c_str() : nullptr);
    LogTail log;
    const auto start = Clock::now();
    EXPECT_EQ(StartEyedropper(), c.result);
    EXPECT_LT(Clock::now() - start, kPromptly);
    for (const std::string& line : c.logged) EXPECT_TRUE(log.has(line)) << line;
    EXPECT_EQ(CheckEyedropper(), -99);
    EXPECT_FALSE(Loaded(c.pluginDir + "/VLHook.so"));
  }
  ExpectNothingHeld();
}

TEST_F(Eyedropper, ASecondStartKeepsTheArmedEyedropperAndItsOneHook) {
  LogTail log;
  ASSERT_EQ(StartEyedropper(), 0);
  EXPECT_EQ(StartEyedropper(), 0);
  EXPECT_FALSE(log.has(kStartRefused));
  EXPECT_EQ(CheckEyedropper(), -1);

  ClickAt({"bottom left", 30, 200, kBottomLeft});
  EXPECT_EQ(AwaitAnswer(), kBottomLeft);
  ExpectNothingHeld();
  ExpectNoPressReachedAWindow();
  EXPECT_EQ(CheckEyedropper(), -99);
  // Loaded once: the one unload after the pick leaves nothing mapped.
  EXPECT_FALSE(Loaded(VL_HOOK_MODULE));
}

TEST_F(Eyedropper, AStartAfterAPickNobodyCollectedArmsAFreshOne) {
  ASSERT_EQ(StartEyedropper(), 0);
  ClickAt({"top left", 40, 40, kTopLeft});
  // The module has its colour; the engine has not been asked for it.
  void* module = dlopen(VL_HOOK_MODULE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  auto getColor = reinterpret_cast<VlGetEyedropperColorFn>(dlsym(module, "GetEyedropperColor"));
  ASSERT_NE(getColor, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return getColor() == kTopLeft; }));
  dlclose(module);

  ASSERT_EQ(StartEyedropper(), 0);
  EXPECT_EQ(CheckEyedropper(), -1);  // not the old colour
  EXPECT_FALSE(client_.canGrabPointer());
  ClickAt({"top right", 250, 40, kTopRight});
  EXPECT_EQ(AwaitAnswer(), kTopRight);
  EXPECT_EQ(CheckEyedropper(), -99);
  EXPECT_FALSE(Loaded(VL_HOOK_MODULE));
}

TEST_F(Eyedropper, ClickCurPosPressesAndReleasesWhereThePointerIs) {
  struct Case {
    const char* name;
    bool display;
    bool module;
    bool clicks;
  } cases[] = {
      {"display and module", true, true, true},
      {"no display", false, true, false},
      {"no module", true, false, false},
  };
  const std::string noModule = vltest::MakeTempSubdir("no-hook");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client_.movePointer(40, 50);
    {
      ScopedEnv plugins("VL_PLUGIN_DIR", c.module ? pluginDir_.c_str() : noModule.c_str());
      ScopedEnv display("DISPLAY", c.display ? server_.display().c_str() : nullptr);
      ClickCurPos();
    }
    const std::vector<eyetest::ButtonEvent> events = client_.buttonEvents(windows_[0]);
    if (!c.clicks) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].press);
    EXPECT_FALSE(events[1].press);
    for (const eyetest::ButtonEvent& event : events) {
      EXPECT_EQ(event.button, 1u);
      EXPECT_EQ(event.x, 40);
      EXPECT_EQ(event.y, 50);
    }
    EXPECT_GE(events[1].timeMs - events[0].timeMs, 10u);  // held for 10 ms
    EXPECT_FALSE(Loaded(VL_HOOK_MODULE));  // loaded for the call only
  }
}

TEST_F(Eyedropper, ClickCurPosDoesNothingOnAServerWithoutXtest) {
  XServer bare(24, {"-extension", "XTEST"});
  ASSERT_EQ(bare.failure(), "");
  XClient client;
  ASSERT_TRUE(client.usable());
  const eyetest::XWindow window = client.solidWindow(0, 0, 100, 100, kTopLeft);
  client.movePointer(40, 50);
  const auto start = Clock::now();
  ClickCurPos();
  EXPECT_LT(Clock::now() - start, kPromptly);
  EXPECT_TRUE(client.buttonEvents(window).empty());
}

TEST_F(Eyedropper, EndVLEndsAnArmedEyedropperAndNothingStartsAfterIt) {
  ASSERT_EQ(StartEyedropper(), 0);
  EXPECT_FALSE(client_.canGrabPointer());
  EndVL();
  ExpectNothingHeld();
  EXPECT_FALSE(Loaded(VL_HOOK_MODULE));
  EXPECT_EQ(CheckEyedropper(), -99);

  // Not initialised: nothing is armed and nothing is clicked.
  EXPECT_EQ(StartEyedropper(), -99);
  EXPECT_FALSE(Loaded(VL_HOOK_MODULE));
  ExpectNothingHeld();
  client_.movePointer(40, 50);
  ClickCurPos();
  EXPECT_TRUE(client_.buttonEvents(windows_[0]).empty());
}

}  // namespace
