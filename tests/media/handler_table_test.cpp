// The handler table: what the entry points answer for a kind that lacks an
// operation, and rows registered from outside the media layer being reached
// through the entry points and left again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/builtin_handlers.h"
#include "engine/media/handler_table.h"
#include "engine/media/overlay_handlers.h"
#include "engine/media/video_file.h"
#include "tests/media/media_fixtures.h"

namespace {

using namespace mediatest;

// Puts a row in for a scope and gives the kind back its previous row.
class RowScope {
 public:
  RowScope(int kind, const vl::MediaHandlerOps* ops) : kind_(kind), saved_(vl::HandlerOps(kind)) {
    EXPECT_TRUE(vl::RegisterMediaHandler(kind, ops));
  }
  ~RowScope() { vl::RegisterMediaHandler(kind_, saved_); }
  RowScope(const RowScope&) = delete;
  RowScope& operator=(const RowScope&) = delete;

 private:
  int kind_;
  const vl::MediaHandlerOps* saved_;
};

enum class Op {
  kFrame,
  kAudio,
  kSeek,
  kPlaybackRate,
  kPrepareFrame,
  kPrepareRange,
  kOutputSize,
  kReuse,
  kClose,
  kPutPrepare,
  kPutFrame,
  kPutAudio,
};
const char* const kOpNames[] = {"frame",         "audio",         "seek",        "playback rate",
                                "prepare frame", "prepare range", "output size", "reuse",
                                "close",         "put prepare",   "put frame",   "put audio"};
const std::vector<Op> kEveryOp = {Op::kFrame,        Op::kAudio,        Op::kSeek,
                                  Op::kPlaybackRate, Op::kPrepareFrame, Op::kPrepareRange,
                                  Op::kOutputSize,   Op::kReuse,        Op::kClose,
                                  Op::kPutPrepare,   Op::kPutFrame,     Op::kPutAudio};

// A handle of `kind` as its open leaves it, with a picture, audio and output
// settings that an operation run by mistake would change or use.
struct FakeHandle {
  explicit FakeHandle(int kind) {
    vf.handler = uint8_t(kind);
    vf.open = vf.held = 1;
    vf.width = 6;
    vf.height = 2;
    vf.length = 12.5f;
    vf.rangeEnd = 12.5f;
    vf.frame = picture;
    vf.audio = sound;
    vf.audioBytes = sizeof sound;
    vf.outFps = 25.0f;
    vf.outAudioChunkRate = 10.0f;
  }
  uint8_t picture[36] = {};
  uint8_t sound[64] = {};
  vl::VideoFile vf{};
};

// Runs `op` on the handle and checks the answer the entry point gives when
// the kind's row lacks it: the result, and what it leaves in the handle.
void ExpectDefault(Op op, int kind) {
  FakeHandle h(kind);
  vl::VideoFile& vf = h.vf;
  const std::string where = std::string(kOpNames[int(op)]) + " of kind " + std::to_string(kind);
  switch (op) {
    case Op::kFrame:
      EXPECT_EQ(vl::VideoFileGetFrame(&vf, 1.0f), -99) << where;
      EXPECT_EQ(vf.frame, nullptr) << where;
      return;
    case Op::kAudio:
      EXPECT_EQ(vl::VideoFileGetAudio(&vf, 1.0f, 0.5f), 0) << where;
      EXPECT_EQ(vf.audio, nullptr) << where;
      return;
    case Op::kSeek:
      vl::VideoFileSeek(&vf, 3.0f);
      break;
    case Op::kPlaybackRate:
      vl::VideoFileSetPlaybackRate(&vf);
      break;
    case Op::kPrepareFrame:
      vl::VideoFilePrepareFrame(&vf, 3.5f);
      break;
    case Op::kPrepareRange:
      vl::VideoFilePrepareRange(&vf, 1.0f, 2.0f);
      break;
    case Op::kOutputSize:
      vl::VideoFileSetOutputSize(&vf, 320, 240, 1);
      break;
    case Op::kReuse:
      vf.open = 0;
      vl::VideoFileReuse(&vf);
      EXPECT_EQ(vf.open, 1) << where;
      break;
    case Op::kClose:
      EXPECT_EQ(vl::VideoFileClose(&vf), 0) << where;
      EXPECT_EQ(vf.held, 0) << where;
      EXPECT_EQ(vf.frame, h.picture) << where << ": nothing was released";
      return;
    case Op::kPutPrepare:
      EXPECT_EQ(vl::VideoFilePutPrepare(&vf), 0) << where;
      return;
    case Op::kPutFrame:
      EXPECT_EQ(vl::VideoFilePutFrame(&vf, 3), -1) << where;
      return;
    case Op::kPutAudio:
      EXPECT_EQ(vl::VideoFilePutAudioChunk(&vf, 3), -1) << where;
      return;
  }
  // The positioning calls leave a handle whose row lacks them as it was.
  EXPECT_EQ(vf.frame, h.picture) << where;
  EXPECT_EQ(vf.width, 6u) << where;
  EXPECT_EQ(vf.height, 2u) << where;
  EXPECT_EQ(vf.length, 12.5f) << where;
  EXPECT_EQ(vf.rangeStart, 0.0f) << where;
  EXPECT_EQ(vf.rangeEnd, 12.5f) << where;
}

TEST(HandlerTable, AKindWithoutAnOperationGetsTheOldDefault) {
  const std::vector<Op> noVideo = {Op::kFrame,        Op::kPlaybackRate, Op::kPrepareFrame,
                                   Op::kPrepareRange, Op::kOutputSize,   Op::kReuse,
                                   Op::kPutPrepare,   Op::kPutFrame,     Op::kPutAudio};
  const std::vector<Op> still = {Op::kAudio,        Op::kSeek,         Op::kPlaybackRate,
                                 Op::kPrepareFrame, Op::kPrepareRange, Op::kReuse,
                                 Op::kPutPrepare,   Op::kPutFrame,     Op::kPutAudio};
  struct Case {
    int kind;
    std::vector<Op> absent;
  } cases[] = {
      // No row at all: the unused numbers and "no handler".
      {vl::kHandlerNone, kEveryOp},
      {2, kEveryOp},
      {14, kEveryOp},
      {15, kEveryOp},
      {vl::kHandlerBitmap,
       {Op::kAudio, Op::kSeek, Op::kPlaybackRate, Op::kPrepareFrame, Op::kPrepareRange,
        Op::kOutputSize, Op::kReuse, Op::kPutPrepare, Op::kPutFrame, Op::kPutAudio}},
      {vl::kHandlerAvi,
       {Op::kSeek, Op::kPlaybackRate, Op::kPrepareFrame, Op::kOutputSize, Op::kReuse,
        Op::kPutPrepare}},
      {vl::kHandlerWmVideo, {Op::kPrepareRange, Op::kReuse}},
      {vl::kHandlerWmAudio, noVideo},
      {vl::kHandlerQtVideo, {Op::kPrepareRange, Op::kReuse, Op::kPutPrepare}},
      {vl::kHandlerQtAudio, noVideo},
      {vl::kHandlerQtStill, still},
      {vl::kHandlerDsVideo, {Op::kPrepareRange, Op::kReuse}},
      {vl::kHandlerDsAudio, noVideo},
      {vl::kHandlerDsStill, still},
      {vl::kHandlerLogger,
       {Op::kAudio, Op::kPlaybackRate, Op::kPrepareFrame, Op::kOutputSize, Op::kPutPrepare,
        Op::kPutFrame, Op::kPutAudio}},
      {vl::kHandlerLeader,
       {Op::kAudio, Op::kSeek, Op::kPlaybackRate, Op::kPrepareFrame, Op::kPrepareRange,
        Op::kOutputSize, Op::kReuse, Op::kPutPrepare, Op::kPutFrame, Op::kPutAudio}},
  };
  // Every backend is loaded and the AVI reader scripted, so that an
  // operation a row has by mistake shows as a call.
  MediaLayer layer;
  ScriptedAviScope scripted;
  layer.clearCalls();
  for (const Case& c : cases)
    for (Op op : c.absent) ExpectDefault(op, c.kind);
  EXPECT_EQ(layer.calls(), std::vector<std::string>{});
  EXPECT_EQ(g_avi.frames + g_avi.audioCalls + g_avi.streams + g_avi.closes, 0);
  EXPECT_TRUE(g_avi.writes.empty());
}

TEST(HandlerTable, AnOutputKindWhoseRowCannotCreateIsRefused) {
  MediaLayer layer;
  layer.clearCalls();
  vl::MediaHandlerOps reader = vl::kQtVideoHandler;
  reader.create = nullptr;
  RowScope scope(vl::kHandlerQtVideo, &reader);
  FakeHandle h(vl::kHandlerNone);
  h.vf.open = h.vf.held = 0;
  const std::string path = vltest::TestDir() + "/refused.mov";
  EXPECT_EQ(vl::VideoFileCreate(vl::kOutputQuickTime, path.c_str(), &h.vf), -100);
  EXPECT_EQ(h.vf.open, 0);
  EXPECT_EQ(h.vf.held, 0);
  EXPECT_EQ(layer.calls(), std::vector<std::string>{});
}

TEST(HandlerTable, KindsOutsideTheTableHaveNoRowAndTakeNone) {
  static const vl::MediaHandlerOps kRow = {.name = "stray"};
  for (int kind : {int(vl::kHandlerNone), -1, vl::kMediaHandlerKinds, 255}) {
    EXPECT_FALSE(vl::RegisterMediaHandler(kind, &kRow)) << kind;
    EXPECT_EQ(vl::HandlerOps(kind), nullptr) << kind;
  }
}

// A source kind of the test's own: a family whose open hands every handle
// to kind 14, an unused number, and whose row notes each call.
std::vector<std::string> g_rowCalls;
uint8_t g_rowPicture[4 * 3 * 2];
uint8_t g_rowSound[100];
constexpr int kTestKind = 14;

int TestOpen(vl::VideoFile* vf, const char* path, bool) {
  g_rowCalls.push_back(std::string("open ") + path);
  vf->handler = kTestKind;
  vf->width = 3;
  vf->height = 2;
  vf->length = 4.0f;
  vf->open = vf->held = 1;
  return 0;
}
int TestFrame(vl::VideoFile* vf, float t) {
  g_rowCalls.push_back("frame " + std::to_string(int(t * 10)));
  vf->frame = g_rowPicture;
  return 0;
}
int TestAudio(vl::VideoFile* vf, float start, float) {
  g_rowCalls.push_back("audio " + std::to_string(int(start * 10)));
  vf->audio = g_rowSound;
  return int(sizeof g_rowSound);
}
void TestSeek(vl::VideoFile*, float t) {
  g_rowCalls.push_back("seek " + std::to_string(int(t * 10)));
}
int TestClose(vl::VideoFile*) {
  g_rowCalls.push_back("close");
  return -7;
}
constinit const vl::MediaHandlerOps kTestRow = {.name = "test source",
                                                .open = TestOpen,
                                                .frame = TestFrame,
                                                .audio = TestAudio,
                                                .seek = TestSeek,
                                                .close = TestClose};

TEST(HandlerTable, ARegisteredRowIsReachedThroughTheEntryPointsUntilRemoved) {
  MediaLayer layer;
  g_rowCalls.clear();
  const std::string lap = WriteTestFile("lap.csv", std::string(40, 'x'));
  {
    // Dataloggers are the kind the engine registers from outside the media
    // layer; this one hands its handles to the test kind.
    RowScope logger(vl::kHandlerLogger, &kTestRow);
    RowScope own(kTestKind, &kTestRow);
    EXPECT_EQ(vl::HandlerOps(kTestKind), &kTestRow);
    vl::VideoFile vf{};
    ASSERT_EQ(vl::VideoFileOpen(&vf, lap.c_str(), true), 0);
    EXPECT_EQ(vf.handler, kTestKind);
    EXPECT_EQ(vl::VideoFileGetFrame(&vf, 1.5f), 0);
    EXPECT_EQ(vf.frame, g_rowPicture);
    EXPECT_EQ(vl::VideoFileGetAudio(&vf, 2.0f, 0.5f), int(sizeof g_rowSound));
    EXPECT_EQ(vf.audio, g_rowSound);
    vl::VideoFileSeek(&vf, 3.0f);
    vl::VideoFileSetOutputSize(&vf, 8, 8, 0);  // the row has none: the size stays
    EXPECT_EQ(vf.width, 3u);
    EXPECT_EQ(vl::VideoFileClose(&vf), -7);
    EXPECT_EQ(g_rowCalls, (std::vector<std::string>{"open " + lap, "frame 15", "audio 20",
                                                    "seek 30", "close"}));

    // Once the kind's row is removed, a handle of that kind answers as one
    // with no handler, and its close reaches nothing.
    g_rowCalls.clear();
    ASSERT_EQ(vl::VideoFileOpen(&vf, lap.c_str(), true), 0);
    ASSERT_TRUE(vl::RegisterMediaHandler(kTestKind, nullptr));
    EXPECT_EQ(vl::HandlerOps(kTestKind), nullptr);
    EXPECT_EQ(vl::VideoFileGetFrame(&vf, 1.5f), -99);
    EXPECT_EQ(vf.frame, nullptr);
    EXPECT_EQ(vl::VideoFileGetAudio(&vf, 2.0f, 0.5f), 0);
    EXPECT_EQ(vl::VideoFileClose(&vf), 0);
    EXPECT_EQ(g_rowCalls, std::vector<std::string>{"open " + lap});
  }
  // The datalogger row the engine registered is back.
  LogTail log;
  vl::VideoFile vf{};
  EXPECT_EQ(vl::VideoFileOpen(&vf, lap.c_str(), true), -99);
  EXPECT_TRUE(log.has("No datalogger data found: '" + lap + "'")) << log.text();
}

// Whether opening a datalogger file that holds no table reached the
// datalogger's import (by the line it leaves in the run log: it opens
// nothing either way), and whether the leaderboard opened.
std::vector<bool> OverlayOpensReached(const std::string& lap) {
  LogTail log;
  vl::VideoFile vf{};
  EXPECT_EQ(vl::VideoFileOpen(&vf, lap.c_str(), true), -99);
  const bool leaderOpened = vl::VideoFileOpen(&vf, "*LB*", true) == 0;
  if (leaderOpened) vl::VideoFileClose(&vf);
  return {log.has("No datalogger data found: '" + lap + "'"), leaderOpened};
}

TEST(HandlerTable, OverlaySourcesOpenOnlyOnceTheirRowsAreRegistered) {
  const std::string lap = WriteTestFile("lap.csv", std::string(40, 'x'));
  // The engine's load (run by the test program) registered them.
  EXPECT_EQ(OverlayOpensReached(lap), (std::vector<bool>{true, true}));
  RowScope logger(vl::kHandlerLogger, nullptr);
  RowScope leader(vl::kHandlerLeader, nullptr);
  ASSERT_TRUE(vl::RegisterMediaHandler(vl::kHandlerLogger, nullptr));
  ASSERT_TRUE(vl::RegisterMediaHandler(vl::kHandlerLeader, nullptr));
  {
    LogTail log;
    EXPECT_EQ(OverlayOpensReached(lap), (std::vector<bool>{false, false}));
    EXPECT_EQ(log.text(), "") << "and nothing else was tried instead";
  }
  vl::RegisterOverlayHandlers();
  EXPECT_EQ(OverlayOpensReached(lap), (std::vector<bool>{true, true}));
}

}  // namespace
