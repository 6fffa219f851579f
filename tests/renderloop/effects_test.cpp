#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_info.h"
#include "engine/script/script_effects.h"
#include "engine/script/script_parser.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

// A script whose source A has the given property lines; effects are made
// and moved by hand.
class Effects : public vltest::NewProjectTest {
 protected:
  void TearDown() override {
    vl::CloseScript();
    NewProjectTest::TearDown();
  }
  vl::ScriptSource& Open(const std::string& lines) {
    vltest::WriteFile(vl::Engine().scriptPath, "Source[A].Volume = 100\n" + lines + "@00:00:00.00\n");
    float first = 0;
    EXPECT_EQ(vl::OpenScript(64, 48, &first), 0);
    return *vl::GetScriptSource(0);
  }
};

TEST_F(Effects, ValuesAtExactTimes) {
  struct Sample {
    float time;
    float want;
  };
  struct Case {
    const char* name;
    int type;
    std::string lines;
    float (*read)(const vl::ScriptSource&);
    std::vector<Sample> samples;
  } cases[] = {
      {"FadeIn", vl::kEffectFadeIn, "Source[A].Transparency = 0\n",
       [](const vl::ScriptSource& s) { return float(s.transparency); },
       {{0, 100}, {1.5f, 50}, {3, 0}, {4, 0}}},
      {"FadeOut from 20", vl::kEffectFadeOut, "Source[A].Transparency = 20\n",
       [](const vl::ScriptSource& s) { return float(s.transparency); },
       {{0, 20}, {1.5f, 60}, {3, 100}}},
      {"AudioFadeOut", vl::kEffectAudioFadeOut, "Source[A].Volume = 80\n",
       [](const vl::ScriptSource& s) { return float(s.volume); }, {{0.75f, 60}, {3, 0}}},
      {"LightsOn", vl::kEffectLightsOn, "Source[A].Brightness = 100\n",
       [](const vl::ScriptSource& s) { return float(s.brightness); }, {{0, 0}, {1.5f, 50}, {3, 100}}},
      {"ColorOut", vl::kEffectColorOut, "Source[A].Color = 100\n",
       [](const vl::ScriptSource& s) { return float(s.color); }, {{1.5f, 50}, {3, 0}}},
      {"SpinLeft from 30", vl::kEffectSpinLeft, "Source[A].RotateAngle = 30\n",
       [](const vl::ScriptSource& s) { return s.rotateAngle; }, {{1, 210}, {1.5f, 300}, {2, 30}}},
      {"SpinRight", vl::kEffectSpinRight, "",
       [](const vl::ScriptSource& s) { return s.rotateAngle; }, {{1, -180}, {2, 0}}},
      {"ZoomOut left edge", vl::kEffectZoomOut, "Source[A].OutputPosition = 0, 0, 50, 50\n",
       [](const vl::ScriptSource& s) { return s.output.left; }, {{1, 12.5f}, {2, 0}}},
      {"ZoomIn right edge", vl::kEffectZoomIn, "Source[A].OutputPosition = 0, 0, 50, 50\n",
       [](const vl::ScriptSource& s) { return s.output.right; }, {{0, 25}, {1, 37.5f}, {2, 50}}},
      {"ExpandFull lower edge", vl::kEffectExpandFull, "Source[A].OutputPosition = 0, 0, 50, 50\n",
       [](const vl::ScriptSource& s) { return s.output.lower; }, {{0, 50}, {1, 25}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::ScriptSource& s = Open(c.lines);
    ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", c.type, 0), 0);
    for (const Sample& at : c.samples) {
      vl::ApplyScriptEffects(at.time);
      EXPECT_NEAR(c.read(s), at.want, 1e-3) << "at " << at.time;
    }
  }
}

TEST_F(Effects, ZoomOutEndsHiddenAndSilentExpandFullOnOrderOne) {
  vl::ScriptSource& s = Open("Source[A].RenderOrder = 5\n");
  ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectZoomOut, 0), 0);
  vl::ApplyScriptEffects(2);
  EXPECT_EQ(s.renderOrder, 0);
  EXPECT_EQ(s.volume, 0);
  vl::ScriptSource& t = Open("Source[A].RenderOrder = 5\nSource[A].OutputPosition = 10, 10, 20, 20\n");
  ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectExpandFull, 0), 0);
  vl::ApplyScriptEffects(5);
  EXPECT_EQ(t.renderOrder, 1);
  EXPECT_EQ(t.output.left, 0);
  EXPECT_EQ(t.output.upper, 100);
  EXPECT_EQ(t.output.right, 100);
  EXPECT_EQ(t.output.lower, 0);
}

// Hidden at 0, shown at 0.4 s, ...; the phase follows the elapsed time, so
// a frame that arrives late still shows the right state.
TEST_F(Effects, FlashFollowsTheElapsedTime) {
  vl::ScriptSource& s = Open("Source[A].RenderOrder = 3\n");
  ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectFlash, 0), 0);
  struct Sample {
    float time;
    int order;
  } flash[] = {{0, 0}, {0.4f, 3}, {0.45f, 3}, {1.3f, 3}, {1.7f, 0}, {2.1f, 3}, {2.4f, 3}, {9, 3}};
  for (const Sample& at : flash) {
    vl::ApplyScriptEffects(at.time);
    EXPECT_EQ(s.renderOrder, at.order) << "Flash at " << at.time;
  }
  vl::ScriptSource& t = Open("Source[A].RenderOrder = 3\n");
  ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectFlashOff, 0), 0);
  Sample off[] = {{0, 3}, {0.4f, 0}, {0.8f, 3}, {2.4f, 0}};
  for (const Sample& at : off) {
    vl::ApplyScriptEffects(at.time);
    EXPECT_EQ(t.renderOrder, at.order) << "FlashOff at " << at.time;
  }
}

TEST_F(Effects, NewerEffectOfAFamilyReplacesTheRunningOne) {
  vl::ScriptSource& s = Open("Source[A].Transparency = 10\n");
  ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectFadeIn, 0), 0);
  vl::ApplyScriptEffects(1.5f);
  EXPECT_EQ(s.transparency, 55);
  ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectFadeOut, 1.5f), 0);
  vl::ApplyScriptEffects(1.5f);
  EXPECT_EQ(s.transparency, 10);  // from the value before the fade-in
  vl::ApplyScriptEffects(3.0f);
  EXPECT_EQ(s.transparency, 55);
  vl::ApplyScriptEffects(4.5f);
  EXPECT_EQ(s.transparency, 100);
}

TEST_F(Effects, ZeroLengthCountsAsATenth) {
  vl::SetScriptEffectDurations(vl::EffectDurations{0, 0, 0, 0});
  vl::ScriptSource& s = Open("Source[A].Transparency = 0\n");
  ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectFadeIn, 1), 0);
  vl::ApplyScriptEffects(1.05f);
  EXPECT_EQ(s.transparency, 50);
  vl::ApplyScriptEffects(1.1f);
  EXPECT_EQ(s.transparency, 0);
}

TEST_F(Effects, CreationFailures) {
  Open("");
  EXPECT_EQ(vl::ScriptEffectCreate("Source[Nobody]", vl::kEffectFlash, 0), -1);
  EXPECT_EQ(vl::ScriptEffectCreate("Source[Nobody]", vl::kEffectFadeIn, 0), -2);
  EXPECT_EQ(vl::ScriptEffectCreate("Source[Nobody]", vl::kEffectAudioFadeIn, 0), -3);
  EXPECT_EQ(vl::ScriptEffectCreate("Source[Nobody]", vl::kEffectZoomIn, 0), -4);
  EXPECT_EQ(vl::ScriptEffectCreate("Source[A]", 16, 0), -99);
  for (int i = 0; i < vl::kMaxScriptEffects; ++i)
    ASSERT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectZoomIn, 0), 0);
  EXPECT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectZoomIn, 0), -2);
  vl::CloseScript();  // empties the table
  Open("");
  EXPECT_EQ(vl::ScriptEffectCreate("Source[A]", vl::kEffectZoomIn, 0), 0);
}

}  // namespace
