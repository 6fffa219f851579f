// The module's life and the calls that do not read media: version, the
// writer that is not there, sizes it cannot change, closing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "backends/contract/vl_backend.h"
#include "tests/backends/ds/ds_media.h"

namespace dstest {
namespace {

using DsModule = DsModuleTest;

TEST_F(DsModule, VersionKeepsTheModuleOutOfGeneralUse) {
  EXPECT_EQ(DsVersion(), 20101029);
  EXPECT_LE(DsVersion(), VL_DS_GENERAL_USE_VERSION);
}

TEST_F(DsModule, InitNotesItselfAndStartsCleanAfterEnd) {
  DsEnd();
  ASSERT_EQ(DsInit(), 0);
  EXPECT_NE(Diagnostics().find("DsEnd\nDsInit\n"), std::string::npos) << Diagnostics();
  // A library started again reads again: End's stop flag is gone.
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  EXPECT_EQ(DsGetFrame(&rec, 0), 0) << Diagnostics();
  EXPECT_EQ(DsClose(&rec), 0);
}

TEST_F(DsModule, OpenMessagesDescribeWhatWasFound) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  DsClose(&rec);
  DSstruct audio = FreshRecord(true);
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &audio), 0) << Diagnostics();
  DsClose(&audio);
  const std::string text = Diagnostics();
  const std::string expected[] = {
      "DsOpen()\n",
      std::to_string(backendtest::kClipWidth) + " x " + std::to_string(backendtest::kClipHeight) +
          " @ 24 BPP\n",
      "Audio: Format #1, " + std::to_string(kRate) + " Hz, 16-bit, 2 chans\n",
      "DsSeek to 0.000\n",
      "DsClose()\n",
      "DsOpen() - audio\n",
  };
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = text.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing, in order: " << line << "in:\n" << text;
    if (found != std::string::npos) at = found + line.size();
  }
}

TEST_F(DsModule, OutputSizeCannotChangeAndChangesNothing) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  ASSERT_EQ(DsGetFrame(&rec, 0.5f), 0);
  DSstruct before;
  std::memcpy(&before, &rec, sizeof rec);
  std::vector<uint8_t> pixels(rec.frame, rec.frame + rec.frameHeader.sizeImage);
  EXPECT_EQ(DsSetOutputSize(&rec, 64, 32, 1), -100);
  EXPECT_EQ(std::memcmp(&before, &rec, sizeof rec), 0);
  EXPECT_EQ(std::memcmp(pixels.data(), rec.frame, pixels.size()), 0);
  EXPECT_EQ(DsSetOutputSize(nullptr, 64, 32, 1), -100);
  DsClose(&rec);
}

TEST_F(DsModule, WriterIsAStubThatTouchesNothing) {
  const std::string path = backendtest::ClipPath("never-written.avi");
  DSstruct rec = FreshRecord();
  rec.outFps = 25;
  rec.frameHeader = VlPackedFrameHeader(16, 16, 32);
  DSstruct before;
  std::memcpy(&before, &rec, sizeof rec);
  struct Call {
    const char* name;
    int (*run)(const std::string&, DSstruct*);
  };
  const Call calls[] = {
      {"DsCreate", [](const std::string& p, DSstruct* r) { return DsCreate(p.c_str(), r); }},
      {"DsCreateW", [](const std::string& p, DSstruct* r) { return DsCreateW(p.c_str(), r); }},
      {"DsPutFrame", [](const std::string&, DSstruct* r) { return DsPutFrame(r, 0.04f); }},
      {"DsPutAudio", [](const std::string&, DSstruct* r) { return DsPutAudio(r, 0.04f); }},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    EXPECT_EQ(call.run(path, &rec), -999);
    EXPECT_EQ(std::memcmp(&before, &rec, sizeof rec), 0);
  }
  EXPECT_NE(Diagnostics().find("DsCreate(" + path + ")\n"), std::string::npos) << Diagnostics();
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0) << "the stub made a file";
  EXPECT_EQ(DsPutPrepare(&rec), 0);
  EXPECT_EQ(DsPutPrepare(nullptr), -1);
}

TEST_F(DsModule, CloseIsSafeTwiceAndOnRecordsNeverOpened) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  ASSERT_EQ(DsGetFrame(&rec, 1.0f), 0);
  ASSERT_EQ(DsGetAudio(&rec, 1.0f, 0.1f), 0);
  ASSERT_GT(rec.audioBytes, 0u);
  EXPECT_EQ(DsClose(&rec), 0);
  EXPECT_EQ(rec.internal, nullptr);
  EXPECT_EQ(rec.frame, nullptr);
  EXPECT_EQ(rec.audio, nullptr);
  EXPECT_EQ(rec.audioBytes, 0u);
  EXPECT_EQ(DsClose(&rec), 0);
  // Calls on a closed record find no state.
  EXPECT_EQ(DsGetFrame(&rec, 1.0f), -1);
  EXPECT_EQ(DsGetAudio(&rec, 1.0f, 0.1f), -1);

  DSstruct cleared = FreshRecord();
  EXPECT_EQ(DsClose(&cleared), 0);
  EXPECT_EQ(DsClose(nullptr), -1);
}

TEST_F(DsModule, CopiesOfAClosedRecordCannotFreeItAgain) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  const DSstruct copy = rec;
  EXPECT_EQ(DsClose(&rec), 0);
  DSstruct stale = copy;
  EXPECT_EQ(DsClose(&stale), 0);  // under ASan, a second free would stop here
  EXPECT_EQ(stale.internal, nullptr);
}

TEST_F(DsModule, OpeningAnOpenRecordAgainReleasesTheFirstOpen) {
  DSstruct rec = FreshRecord();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &rec), 0) << Diagnostics();
  ASSERT_EQ(DsGetFrame(&rec, 0.2f), 0);
  // Under LeakSanitizer the first open's reader and thread would show as lost.
  ASSERT_EQ(DsOpen(VideoOnly().c_str(), &rec), 0) << Diagnostics();
  EXPECT_EQ(rec.hasAudio, 0);
  EXPECT_EQ(DsGetFrame(&rec, 0.2f), 0);
  EXPECT_EQ(DsClose(&rec), 0);
}

TEST_F(DsModule, RecordsLeftOpenAtEndStillClose) {
  DSstruct frames = FreshRecord();
  DSstruct audio = FreshRecord(true);
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &frames), 0) << Diagnostics();
  ASSERT_EQ(DsOpen(VideoWithAudio().c_str(), &audio), 0) << Diagnostics();
  DsPrepareFrame(&frames, 1.9f);  // a decode may be under way when End comes
  DsEnd();
  // Work after End ends early with an error, never a crash or a hang.
  EXPECT_NE(DsGetAudio(&audio, 1.0f, 0.5f), 0);
  EXPECT_EQ(DsClose(&frames), 0);
  EXPECT_EQ(DsClose(&audio), 0);
  EXPECT_EQ(frames.internal, nullptr);
  EXPECT_EQ(audio.internal, nullptr);
  ASSERT_EQ(DsInit(), 0);
}

TEST_F(DsModule, OpenRefusesMissingArgumentsAndUnreadableFiles) {
  DSstruct rec = FreshRecord();
  EXPECT_EQ(DsOpen(nullptr, &rec), -1);
  EXPECT_EQ(DsOpen("", &rec), -1);
  EXPECT_EQ(DsOpen(VideoWithAudio().c_str(), nullptr), -1);
  EXPECT_EQ(DsOpenW(nullptr, &rec), -1);

  // Not an AVI (a WAV file), a missing file, a folder: the file is not read.
  const std::string wav = backendtest::ClipPath("tone.wav");
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", "sine=d=0.5", wav}));
  for (const std::string& path : {wav, backendtest::ClipPath("missing.avi"), backendtest::ClipDir()}) {
    SCOPED_TRACE(path);
    rec = FreshRecord();
    rec.frame = reinterpret_cast<uint8_t*>(&rec);  // the open clears it first
    EXPECT_EQ(DsOpen(path.c_str(), &rec), -13);
    EXPECT_EQ(rec.internal, nullptr);
    EXPECT_EQ(rec.frame, nullptr);
    EXPECT_EQ(DsClose(&rec), 0);
  }
  EXPECT_NE(Diagnostics().find("Failed to create source filter in DsOpen(): "), std::string::npos);
}

}  // namespace
}  // namespace dstest
