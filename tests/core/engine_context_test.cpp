// The engine context: a scoped fresh context is loaded like the process's
// own, holds state of its own, and gives the previous context back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/model_tables.h"
#include "engine/core/runlog.h"
#include "engine/platform/message_sink.h"
#include "engine/media/handler_table.h"
#include "engine/platform/clock.h"
#include "engine/media/video_file.h"
#include "engine/script/script_files.h"
#include "engine/session/engine_context.h"
#include "tests/support/test_env.h"

namespace {

struct SeenMessages {
  int count = 0;
  std::string lastText;

  static int Sink(void* self, int, const char*, const char* text) {
    auto* seen = static_cast<SeenMessages*>(self);
    ++seen->count;
    seen->lastText = text;
    return 7;
  }
};

TEST(EngineContext, AScopedContextIsCurrentAndLoadedButHasNoFiles) {
  vl::PlatformContext* outer = vl::CurrentContextBase();
  ASSERT_NE(outer, nullptr);
  const std::string executable = vl::Engine().executablePath;
  {
    vl::ScopedEngineContext scoped;
    EXPECT_EQ(vl::CurrentContextBase(), &scoped.context());
    EXPECT_NE(vl::CurrentContextBase(), outer);
    EXPECT_EQ(vl::Engine().executablePath, executable);
    EXPECT_EQ(vl::Engine().logPath, "");
    EXPECT_FALSE(vl::RunLogIsOpen());
    EXPECT_FALSE(vl::EngineInitialised());
  }
  EXPECT_EQ(vl::CurrentContextBase(), outer);
}

// The names in the engine's private folder.
std::set<std::string> RunFolderNames() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(vl::Engine().tempDirectory))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(EngineContext, AContextSharingTheRunFilesLogsToTheProcessLogAndLeavesTheFiles) {
  const vl::EngineInfo outer = vl::Engine();
  ASSERT_TRUE(vl::RunLogIsOpen());
  ASSERT_FALSE(outer.scriptPath.empty());
  {
    vl::ScopedEngineContext scoped(vl::ScopedEngineContext::RunFiles::kShared);
    EXPECT_EQ(vl::Engine().instanceId, outer.instanceId);
    EXPECT_EQ(vl::Engine().logPath, outer.logPath);
    EXPECT_EQ(vl::Engine().scriptPath, outer.scriptPath);
    EXPECT_TRUE(vl::RunLogIsOpen());
    vl::LogMessage(VL_LOG_FILE, "from the sharing context");
  }
  vl::LogMessage(VL_LOG_FILE, "from the process context after it");
  char id[16];
  snprintf(id, sizeof id, "%08X,", outer.instanceId);
  const std::string log = vltest::ReadFile(outer.logPath);
  const size_t inner = log.find("\"from the sharing context\"");
  const size_t after = log.find("\"from the process context after it\"");
  ASSERT_NE(inner, std::string::npos) << log;
  ASSERT_NE(after, std::string::npos) << log;  // its own descriptor was left open
  EXPECT_LT(inner, after);
  EXPECT_EQ(log.compare(log.rfind('\n', inner) + 1, 9, id), 0) << "the process's instance ID";
  EXPECT_TRUE(std::filesystem::exists(outer.scriptPath));
}

TEST(EngineContext, AStartInASharingContextMakesNoFilesOfItsOwn) {
  const std::set<std::string> before = RunFolderNames();
  {
    vl::ScopedEngineContext scoped(vl::ScopedEngineContext::RunFiles::kShared);
    ASSERT_EQ(InitVL(nullptr), 0);
    EXPECT_EQ(RunFolderNames(), before);
    EndVL();
  }
  EXPECT_EQ(RunFolderNames(), before);
  EXPECT_TRUE(vl::RunLogIsOpen());
}

TEST(EngineContext, MessageSinksBelongToTheirContext) {
  SeenMessages outerSeen, innerSeen;
  SetMessageSink(&SeenMessages::Sink, &outerSeen);
  {
    vl::ScopedEngineContext scoped;
    EXPECT_EQ(vl::ShowUserMessage(VL_LOG_INFO, "", "to stderr"), 0);  // no sink here yet
    SetMessageSink(&SeenMessages::Sink, &innerSeen);
    EXPECT_EQ(vl::ShowUserMessage(VL_LOG_INFO, "", "inner"), 7);
  }
  EXPECT_EQ(vl::ShowUserMessage(VL_LOG_INFO, "", "outer"), 7);
  SetMessageSink(nullptr, nullptr);
  EXPECT_EQ(innerSeen.count, 1);
  EXPECT_EQ(innerSeen.lastText, "inner");
  EXPECT_EQ(outerSeen.count, 1);
  EXPECT_EQ(outerSeen.lastText, "outer");
}

TEST(EngineContext, EachContextHasItsOwnModel) {
  vl::NewModel();
  ASSERT_EQ(AddSource("Outer"), 0);
  const uint32_t outerRevision = vl::ModelRevision();
  {
    vl::ScopedEngineContext scoped;
    EXPECT_EQ(GetSourceCount(), 0);
    vl::NewModel();
    ASSERT_EQ(AddSource("Inner"), 0);
    ASSERT_EQ(AddSource("Inner 2"), 0);
    EXPECT_EQ(GetSourceCount(), 2);
  }
  EXPECT_EQ(GetSourceCount(), 1);
  EXPECT_EQ(GetSourceIndex("Outer"), 0);
  EXPECT_EQ(vl::ModelRevision(), outerRevision);
  vl::NewModel();
}

// What the current context's open-file table answers for a file.
vl::ScriptFileStatus TableStatusFor(const char* path) {
  vl::ScriptFilesLock lock;
  vl::ScriptFileStatus status = vl::ScriptFileStatus::kOk;
  vl::ScriptFileHandlerGet(lock, path, &status);
  return status;
}

TEST(EngineContext, EachContextHasItsOwnOpenFileTable) {
  const char* missing = "/nonexistent/engine-context-test.avi";
  vl::ScriptFilesReset();  // the outer table serves
  {
    vl::ScopedEngineContext scoped;  // a fresh table: not until a new project
    EXPECT_EQ(TableStatusFor(missing), vl::ScriptFileStatus::kNotActive);
    vl::ScriptFilesReset();
    EXPECT_EQ(TableStatusFor(missing), vl::ScriptFileStatus::kOpenFailed);
    vl::ScriptFilesEnd();
  }
  EXPECT_EQ(TableStatusFor(missing), vl::ScriptFileStatus::kOpenFailed);
  vl::ScriptFilesEnd();
  EXPECT_EQ(TableStatusFor(missing), vl::ScriptFileStatus::kNotActive);
}

TEST(EngineContext, EachContextHasItsOwnMediaSettings) {
  VlAviCompression options{};
  ASSERT_EQ(GetAviCompression(&options), 0);
  options.quality = 1234;
  ASSERT_EQ(SetAviCompression(&options), 0);
  const vl::MediaHandlerOps* loggerRow = vl::HandlerOps(vl::kHandlerLogger);
  ASSERT_NE(loggerRow, nullptr);  // registered when the engine loaded
  {
    vl::ScopedEngineContext scoped;
    VlAviCompression fresh{};
    ASSERT_EQ(GetAviCompression(&fresh), 0);
    EXPECT_EQ(fresh.quality, 8000);  // the default
    EXPECT_EQ(vl::HandlerOps(vl::kHandlerLogger), loggerRow);  // registered at its load too
    ASSERT_TRUE(vl::RegisterMediaHandler(vl::kHandlerLogger, nullptr));
    EXPECT_EQ(vl::HandlerOps(vl::kHandlerLogger), nullptr);
  }
  EXPECT_EQ(vl::HandlerOps(vl::kHandlerLogger), loggerRow);
  ASSERT_EQ(GetAviCompression(&options), 0);
  EXPECT_EQ(options.quality, 1234);
  ASSERT_EQ(SetAviCompression(nullptr), 0);
}

TEST(EngineContext, AReplacedClockBelongsToItsContext) {
  vl::ManualClock manual(5'000'000);
  vl::SetCurrentClock(&manual);
  {
    vl::ScopedEngineContext scoped;
    EXPECT_NE(&vl::CurrentClock(), &manual);  // the system clock
  }
  EXPECT_EQ(&vl::CurrentClock(), &manual);
  EXPECT_EQ(vl::CurrentClock().nowMs(), 5);
  vl::SetCurrentClock(nullptr);
  EXPECT_NE(&vl::CurrentClock(), &manual);
}

TEST(EngineContext, NestedScopesUnwindInOrder) {
  vl::PlatformContext* outer = vl::CurrentContextBase();
  {
    vl::ScopedEngineContext first;
    {
      vl::ScopedEngineContext second;
      EXPECT_EQ(vl::CurrentContextBase(), &second.context());
    }
    EXPECT_EQ(vl::CurrentContextBase(), &first.context());
  }
  EXPECT_EQ(vl::CurrentContextBase(), outer);
}

}  // namespace

namespace {

// The threads of a started engine read the current context, so swapping it
// under them stops the process rather than hand them another engine.
TEST(EngineContextDeathTest, AContextIsNeverSwappedUnderAStartedEngine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        if (InitVL(nullptr) != 0) std::abort();
        vl::ScopedEngineContext scoped;
      },
      "while the engine is started");
}

}  // namespace
