// The AVI procedure: one handler for both streams when one works, else video
// and audio from different handlers. The AVI reader is scripted, the
// backends are the stand-ins.
#include "engine/media/avi_procedure.h"
#include "engine/media/handler_open.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/video_file.h"
#include "tests/media/media_fixtures.h"

namespace {

using namespace mediatest;
using testing::ElementsAre;
using testing::ElementsAreArray;

struct Reader {
  int open = 0;
  bool video = true, audio = true;
  int getFrame = 0;
};

struct AviCase {
  const char* what;
  Reader avi;
  std::string ds, qt;
  uint64_t size;
  int result;
  int handler;
  uint32_t audioViaDS, audioViaQT;
  const char* flags;  // the mix & match line's flags; null when the first pass decided
};

constexpr uint64_t kSmall = 4096;
const std::string kDsGeneral = "version=200000000";
const std::string kNoOpen = "open=-3";

TEST(AviProcedure, FirstPassAndMixAndMatchMatrix) {
  const Reader noReader{-2};
  const Reader silentReader{0, true, false};
  const AviCase cases[] = {
      {"reader plays both", {}, "", "", kSmall, 0, 3, 0, 0, nullptr},
      {"reader just under the size limit", {}, "", "", 999999999u, 0, 3, 0, 0, nullptr},
      {"reader at the size limit: others tried, reader again in pass 2", {}, "", kNoOpen,
       1000000000u, 0, 3, 0, 0, "(DS-V: 0, DS-A: 1, VfW-V: 1, VfW-A: 1, QT-V: 0, QT-A: 0)"},
      {"DirectShow in general use plays both", noReader, kDsGeneral, "", kSmall, 0, 11, 0, 0,
       nullptr},
      {"QuickTime plays both", noReader, "", "", kSmall, 0, 7, 0, 0, nullptr},
      {"QuickTime picture only at 0 s", noReader, "", "frame5=black", kSmall, 0, 7, 0, 0, nullptr},
      {"QuickTime 24-bit frame coloured in its last pixel only", noReader, "",
       "bpp=24 lastpixel=1", kSmall, 0, 7, 0, 0, nullptr},
      {"QuickTime black frames are no video", noReader, "", "frame=black", kSmall, -99, -1, 0, 0,
       "(DS-V: 0, DS-A: 1, VfW-V: 0, VfW-A: 0, QT-V: 0, QT-A: 1)"},
      {"QuickTime white frames are no video", noReader, "", "frame=white", kSmall, -99, -1, 0, 0,
       "(DS-V: 0, DS-A: 1, VfW-V: 0, VfW-A: 0, QT-V: 0, QT-A: 1)"},
      {"QuickTime white 24-bit frames are no video", noReader, "", "frame=white bpp=24", kSmall,
       -99, -1, 0, 0, "(DS-V: 0, DS-A: 1, VfW-V: 0, VfW-A: 0, QT-V: 0, QT-A: 1)"},
      {"DS video with QT audio", noReader, kDsGeneral + " audio=0", "frame=black", kSmall, 0, 11,
       0, 1, "(DS-V: 1, DS-A: 0, VfW-V: 0, VfW-A: 0, QT-V: 0, QT-A: 1)"},
      {"DS video, no audio anywhere", noReader, kDsGeneral + " audio=0", kNoOpen, kSmall, 0, 11,
       0, 0, "(DS-V: 1, DS-A: 0, VfW-V: 0, VfW-A: 0, QT-V: 0, QT-A: 0)"},
      {"DS video failing on the second open falls back to the reader", silentReader,
       kDsGeneral + " audio=0 openlimit=1", kNoOpen, kSmall, 0, 3, 0, 0,
       "(DS-V: 1, DS-A: 0, VfW-V: 1, VfW-A: 0, QT-V: 0, QT-A: 0)"},
      {"reader video with DS audio", silentReader, "", kNoOpen, kSmall, 0, 3, 1, 0,
       "(DS-V: 0, DS-A: 1, VfW-V: 1, VfW-A: 0, QT-V: 0, QT-A: 0)"},
      {"reader video with QT audio", silentReader, "audio=0", "frame=black", kSmall, 0, 3, 0, 1,
       "(DS-V: 0, DS-A: 0, VfW-V: 1, VfW-A: 0, QT-V: 0, QT-A: 1)"},
      {"reader video, no audio anywhere", silentReader, "audio=0", kNoOpen, kSmall, 0, 3, 0, 0,
       "(DS-V: 0, DS-A: 0, VfW-V: 1, VfW-A: 0, QT-V: 0, QT-A: 0)"},
      {"reader audio with broken video still serves in pass 2", {0, true, true, -7}, "audio=0",
       kNoOpen, kSmall, 0, 3, 0, 0, "(DS-V: 0, DS-A: 0, VfW-V: 0, VfW-A: 1, QT-V: 0, QT-A: 0)"},
      {"nothing works", noReader, "audio=0 video=0", kNoOpen, kSmall, -99, -1, 0, 0,
       "(DS-V: 0, DS-A: 0, VfW-V: 0, VfW-A: 0, QT-V: 0, QT-A: 0)"},
  };
  for (const AviCase& c : cases) {
    Control("DS", c.ds);
    Control("QT", c.qt);
    MediaLayer layer;
    ScriptedAviScope scripted;
    g_avi.open = c.avi.open;
    g_avi.video = c.avi.video;
    g_avi.audio = c.avi.audio;
    g_avi.getFrame = c.avi.getFrame;
    LogTail log;
    const std::string path = AviFile(c.size);
    vl::VideoFile vf{};
    EXPECT_EQ(vl::VideoFileOpen(&vf, path.c_str(), true), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(vf.handler, c.handler) << c.what;
      EXPECT_EQ(vf.audioViaDS, c.audioViaDS) << c.what;
      EXPECT_EQ(vf.audioViaQT, c.audioViaQT) << c.what;
    }
    const bool mixed = log.has("Difficult AVI file; using mix & match mode");
    EXPECT_EQ(mixed, c.flags != nullptr) << c.what << "\n" << log.text();
    if (c.flags) {
      EXPECT_TRUE(log.has(c.flags)) << c.what << "\n" << log.text();
    }
    vl::VideoFileClose(&vf);
    EXPECT_EQ(g_avi.closes, g_avi.open == 0 ? g_avi.opens : 0) << c.what;
  }
}

TEST(AviProcedure, DirectShowNotInGeneralUseIsAskedForAudioOnly) {
  MediaLayer layer;
  ScriptedAviScope scripted;
  g_avi.audio = false;
  Control("QT", kNoOpen);
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), 0);
  // Probe and the audio open of pass 2 both ask for audio only.
  EXPECT_THAT(Opens(layer.calls()),
              ElementsAre("DS Open audio-only", "QT Open", "DS Open audio-only"));
  EXPECT_EQ(vf.audioViaDS, 1u);
  EXPECT_EQ(vf.handler, vl::kHandlerAvi);
  EXPECT_EQ(vf.audioFormat.samplesPerSec, 44100u);  // the DirectShow side's format
  vl::VideoFileClose(&vf);
}

TEST(AviProcedure, QuickTimeVideoIsJudgedAtFiveSecondsThenAtZero) {
  Control("QT", "frame=black");
  Control("DS", kNoOpen);
  MediaLayer layer;
  vl::VideoFile vf{};
  layer.clearCalls();
  EXPECT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), -99);
  EXPECT_THAT(Matching(layer.calls(), "QT GetFrame"),
              ElementsAre("QT GetFrame 5.00", "QT GetFrame 0.00"));
}

TEST(AviProcedure, MixedHandleDeliversTheOtherBackendsAudioAndReleasesBoth) {
  Control("DS", "audio=0");
  Control("QT", "frame=black audiobytes=777");
  MediaLayer layer;
  ScriptedAviScope scripted;
  g_avi.audio = false;
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), 0);
  ASSERT_EQ(vf.audioViaQT, 1u);
  EXPECT_EQ(vl::VideoFileGetAudio(&vf, 1.0f, 0.04f), 777);
  EXPECT_EQ(vf.audio, vf.qt.audio);
  EXPECT_EQ(vl::VideoFileGetFrame(&vf, 1.0f), 0);  // video from the reader
  EXPECT_EQ(vf.frame, vf.avi.frame);
  layer.clearCalls();
  vl::VideoFileClose(&vf);
  EXPECT_EQ(vf.audioViaQT, 0u);
  EXPECT_THAT(Matching(layer.calls(), "QT Close"), ElementsAre("QT Close"));
  EXPECT_EQ(g_avi.closes, g_avi.opens);
}

TEST(AviProcedure, AnAudioBackendWithoutAudioIsClosedAgain) {
  Control("QT", "audio=0");
  Control("DS", "audio=0");
  MediaLayer layer;
  LogTail log;
  const std::string path = AviFile();
  vl::VideoFile vf{};
  EXPECT_EQ(vl::VideoFileOpenQTaudio(&vf, path.c_str()), -2);
  EXPECT_EQ(vl::VideoFileOpenDSaudio(&vf, path.c_str()), -2);
  EXPECT_EQ(vf.audioViaQT + vf.audioViaDS, 0u);
  EXPECT_EQ(vf.qt.internal, nullptr);
  EXPECT_EQ(vf.ds.internal, nullptr);
  EXPECT_THAT(Matching(layer.calls(), "QT Close"), ElementsAre("QT Close"));
  EXPECT_THAT(Matching(layer.calls(), "DS Close"), ElementsAre("DS Close"));
  EXPECT_TRUE(log.has("QtDllGetAudio ('" + path + "' - audio) failed with code -99!"));
  EXPECT_TRUE(log.has("DsDllGetAudio ('" + path + "' - audio) failed with code -22!"));
}

TEST(AviProcedure, WithoutTheReaderAnAviIsLeftToTheBackends) {
  // The reader is not built yet: AVI files open through the backends only.
  MediaLayer layer;
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), 0);
  EXPECT_EQ(vf.handler, vl::kHandlerQtVideo);
  vl::VideoFileClose(&vf);
  Control("QT", kNoOpen);
  EXPECT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), -99);
}

}  // namespace
