// Reading SourceParams blocks written by other releases: the overlay
// records' own size fields decide how much of each is taken, unknown bytes
// are skipped with their line, nothing past the block is read, and the
// release fixes start exactly at their dates. Also the "ZMQ1" layout and
// the fixes that sit outside the block.
#include <functional>

#include "engine/core/leader_options.h"
#include "engine/core/logger_records.h"
#include "engine/core/project_reader.h"
#include "engine/core/source_params.h"
#include "tests/project/load_fixture.h"
#include "tests/support/engine_messages.h"

namespace loadtest {
namespace {

constexpr char kAfterBlock[] = "NEXT";
constexpr uint8_t kMark = 0x5A;

// One block: the 48 fixed bytes, then each overlay record as its size
// field and a body of marker bytes, then spare bytes.
struct BlockLayout {
  int loggerSize = 236, loggerBody = 234;  // field value, bytes written after it
  int leaderSize = 888, leaderBody = 886;
  int confSize = 1052, confBody = 1050;
  int spare = 0;
};

std::string MakeBlock(const BlockLayout& layout) {
  vl::ByteSink out;
  std::string fixed(48, '\0');
  fixed[20] = 77;  // volume
  out.write(fixed.data(), fixed.size());
  auto record = [&](int size, int body) {
    out.writeU16(uint16_t(size));
    out.write(std::string(size_t(body), char(kMark)).data(), size_t(body));
  };
  record(layout.loggerSize, layout.loggerBody);
  record(layout.leaderSize, layout.leaderBody);
  record(layout.confSize, layout.confBody);
  out.write(std::string(size_t(layout.spare), '\xEE').data(), size_t(layout.spare));
  return out.bytes();
}

// How many leading bytes of each overlay record came from the file: the
// first byte (after the size field) that is not the marker.
template <typename Record>
int TakenFromFile(const Record& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  int at = 12;  // past the logger's flags and the fixes of its bytes 9 to 11
  while (at < int(sizeof record) && bytes[at] == kMark) ++at;
  return at;
}

struct Read {
  vl::SourceParams params;
  std::string log;
  bool ok;
};

class CompatTest : public LoadTest {
 protected:
  // Reads block from a source that goes on past it and checks that the
  // reader stopped exactly at its end.
  static Read ReadBlock(const std::string& block, int release) {
    const std::string bytes = block + kAfterBlock;
    vl::MemoryByteSource source(bytes);
    vltest::LogTail log;
    Read r;
    r.ok = vl::ReadSourceParamsBlock(source, int(block.size()), release, r.params);
    char next[4] = {};
    EXPECT_TRUE(source.read(next, 4));
    EXPECT_EQ(std::string(next, 4), kAfterBlock);
    r.log = log.text();
    return r;
  }
};

struct SizeCase {
  const char* name;
  int release;
  BlockLayout layout;
  int loggerTaken, leaderBackColorFromFile, confTaken;
  std::vector<std::string> lines;
};

TEST_F(CompatTest, OverlayRecordSizes) {
  const int r = vl::kAppRelease, old = 20090307;
  auto layout = [](std::function<void(BlockLayout&)> change) {
    BlockLayout s;
    change(s);
    return s;
  };
  const SizeCase cases[] = {
      {"ours", r, {}, 236, 1, 1052, {}},
      {"logger size below 60: the full record", r,
       layout([](BlockLayout& s) { s.loggerSize = 10; }), 236, 1, 1052, {}},
      {"logger size between 60 and ours", r,
       layout([](BlockLayout& s) { s.loggerSize = 100; s.loggerBody = 98; }), 100, 1, 1052, {}},
      {"logger size above ours", r,
       layout([](BlockLayout& s) { s.loggerSize = 300; s.loggerBody = 298; }), 236, 1, 1052,
       {"Skipping 64 bytes when loading project's logger struct!"}},
      {"old release: 60 bytes expected", old,
       layout([](BlockLayout& s) { s.confBody = 0; s.confSize = 0; }), 60, 1, 0,
       {"Skipping 176 bytes when loading project's logger struct!",
        "Skipping 2 bytes when loading project's source main struct!"}},
      {"old release, size below 60", old,
       layout([](BlockLayout& s) { s.loggerSize = 0; s.loggerBody = 58; s.confSize = 0; s.confBody = 0; }),
       60, 1, 0, {"Skipping 2 bytes when loading project's source main struct!"}},
      {"leader size 900", r,
       layout([](BlockLayout& s) { s.leaderSize = 900; s.leaderBody = 898; }), 236, 1, 1052,
       {"Skipping 12 bytes when loading project's leader struct!"}},
      {"config size 1000", r,
       layout([](BlockLayout& s) { s.confSize = 1000; }), 236, 1, 1052, {}},
      {"config size 1020", r,
       layout([](BlockLayout& s) { s.confSize = 1020; s.confBody = 1018; }), 236, 1, 1020, {}},
      {"config size 1100", r,
       layout([](BlockLayout& s) { s.confSize = 1100; s.confBody = 1098; }), 236, 1, 1052,
       {"Skipping 48 bytes when loading project's logger config struct!"}},
      {"extra bytes past the block are not skipped", r,
       layout([](BlockLayout& s) { s.confSize = 1100; s.confBody = 1060; }), 236, 1, 1052,
       {"Skipping 10 bytes when loading project's source main struct!"}},
      {"spare bytes after the records", r, layout([](BlockLayout& s) { s.spare = 16; }), 236, 1, 1052,
       {"Skipping 16 bytes when loading project's source main struct!"}},
      {"block ends inside the leader", r,
       layout([](BlockLayout& s) { s.leaderBody = 100; s.confSize = -1; }), 236, 1, 0, {}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    BlockLayout s = c.layout;
    std::string block = MakeBlock(s);
    if (s.confSize < 0) block.resize(48 + 2 + size_t(s.loggerBody) + 2 + size_t(s.leaderBody));
    const Read got = ReadBlock(block, c.release);
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.params.volume, 77);
    EXPECT_EQ(TakenFromFile(got.params.loggerOpt), c.loggerTaken);
    EXPECT_EQ(got.params.loggerOpt.Size, vl::kLoggerOptSize);
    EXPECT_EQ(got.params.leader.BackColor, 0x5A5A5A5Au);
    if (c.confTaken) EXPECT_EQ(TakenFromFile(got.params.loggerConf), c.confTaken);
    else EXPECT_NE(uint8_t(got.params.loggerConf.TimeCol[0]), kMark);
    EXPECT_EQ(vltest::SplitLines(got.log).size(), c.lines.size()) << got.log;
    for (const std::string& line : c.lines) EXPECT_NE(got.log.find(line), std::string::npos) << line;
  }
}

TEST_F(CompatTest, ShortBlocksStopAtTheirEnd) {
  for (int size : {1, 47, 48, 49, 50, 51, 300, 2224}) {
    SCOPED_TRACE(size);
    const Read got = ReadBlock(MakeBlock({}).substr(0, size_t(size)), vl::kAppRelease);
    EXPECT_TRUE(got.ok);
    // One byte is too few for a record's size field.
    if (size == 49)
      EXPECT_NE(got.log.find("Skipping 1 bytes when loading project's source main struct!"),
                std::string::npos);
    else
      EXPECT_EQ(got.log, "");
  }
  // The source itself ending inside the block is a failure.
  const std::string cut = MakeBlock({}).substr(0, 1000);
  vl::MemoryByteSource source(cut);
  vl::SourceParams params;
  EXPECT_FALSE(vl::ReadSourceParamsBlock(source, 2224, vl::kAppRelease, params));
}

struct FixCase {
  const char* name;
  int firstUnfixed;  // the release the change came with
  int dayBefore;
  std::function<bool(const vl::SourceParams&)> fixed;
};

TEST_F(CompatTest, ReleaseFixesStartAtTheirDates) {
  vl::SourceParams stored;
  vl::SetDefaultSourceParams(stored);
  stored.audioOpts = 3;
  stored.showTitle = 2;
  stored.colorChans = 3;
  stored.contrast = 55;
  stored.leader.BackColor = 0x01020304;
  auto* logger = reinterpret_cast<uint8_t*>(&stored.loggerOpt);
  logger[9] = 1, logger[10] = 2, logger[11] = 3, logger[144] = 9;
  std::memset(stored.loggerConf.TimeCol, 0, sizeof stored.loggerConf.TimeCol);
  std::strcpy(stored.loggerConf.TimeCol, "Lap time");
  const std::string block(reinterpret_cast<const char*>(&stored), sizeof stored);
  auto loggerOf = [](const vl::SourceParams& p) {
    return reinterpret_cast<const uint8_t*>(&p.loggerOpt);
  };
  const FixCase cases[] = {
      {"audio options", 20090217, 20090216, [](const vl::SourceParams& p) { return p.audioOpts == 0; }},
      {"leaderboard options", 20090225, 20090224,
       [](const vl::SourceParams& p) { return p.leader.BackColor != 0x01020304; }},
      {"show title", 20100103, 20100102, [](const vl::SourceParams& p) { return p.showTitle == 0; }},
      {"colour channels", 20100711, 20100710, [](const vl::SourceParams& p) { return p.colorChans == 7; }},
      {"contrast", 20100717, 20100716, [](const vl::SourceParams& p) { return p.contrast == 100; }},
      {"logger gauge bytes", 20100801, 20100731,
       [&](const vl::SourceParams& p) {
         const uint8_t* b = loggerOf(p);
         return b[9] == 14 && b[10] == 66 && b[11] == 66;
       }},
      {"logger byte 144", 20100930, 20100929, [&](const vl::SourceParams& p) { return loggerOf(p)[144] == 0; }},
      {"logger config stored", 20100731, 20100730,
       [](const vl::SourceParams& p) { return std::strcmp(p.loggerConf.TimeCol, "Lap time") != 0; }},
  };
  for (const FixCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.fixed(ReadBlock(block, c.dayBefore).params));
    EXPECT_FALSE(c.fixed(ReadBlock(block, c.firstUnfixed).params));
  }
  // Before the full logger record, 176 of its bytes are unknown.
  EXPECT_NE(ReadBlock(block, 20090307).log.find(
                "Skipping 176 bytes when loading project's logger struct!"),
            std::string::npos);
  EXPECT_EQ(ReadBlock(block, 20090308).log.find("logger struct"), std::string::npos);
}

// The fixes outside the SourceParams block, through whole files.
TEST_F(CompatTest, ProjectReleaseFixesStartAtTheirDates) {
  auto m = SmallProject();
  struct Case {
    const char* name;
    int firstUnfixed, dayBefore;
    std::function<bool()> fixed;
  };
  const Case cases[] = {
      {"offset time", 20090202, 20090201, [] { return vl::Model().sourceInfo[0].offsetTime == 0; }},
      {"apply flag 12", 20090217, 20090216,
       [] { return vl::Model().events[1].actions[1].applyFlags[12] == 0; }},
      {"apply flag 13", 20090225, 20090224,
       [] { return vl::Model().events[1].actions[0].applyFlags[13] == 0; }},
      {"settings stored", 20100104, 20100103, [] { return vl::Model().settings.fadeLength != 17; }},
      {"lap timer hold", 20101022, 20101021, [] { return vl::Model().settings.lapTimerHold == 30; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int release : {c.dayBefore, c.firstUnfixed}) {
      Layout layout;
      layout.release = release;
      ASSERT_EQ(Load(Write(*m, layout)), 0) << release;
      EXPECT_EQ(c.fixed(), release == c.dayBefore) << release;
    }
  }
}

TEST_F(CompatTest, Zmq1EventsStoreEveryActionSlot) {
  auto m = SmallProject();
  // Slots past the count hold whatever the old program left there.
  for (int e = 0; e < 2; ++e)
    for (int a = 2; a < vl::kMaxActions; ++a) {
      vl::EventAction& slot = m->events[e].actions[a];
      std::memset(&slot, 0x33, sizeof slot);
    }
  m->events[0].actionCount = 2;
  vl::StoreFieldText(m->events[0].actions[1].name, "Second");
  Layout layout;
  layout.magic = "ZMQ1";
  const std::string bytes = Write(*m, layout);
  EXPECT_EQ(bytes.size(), 4 + 16 + 1 + 5 * 84 + 1 + 2 * 3328 + 1 + 2 * (20 + 50 * (68 + 2224 + 12)));
  ASSERT_EQ(Load(bytes), 0);
  const vl::ModelTables& got = vl::Model();
  ASSERT_EQ(got.eventCount, 2);
  ASSERT_EQ(got.events[0].actionCount, 2);
  EXPECT_STREQ(got.events[0].actions[1].name, "Second");
  ASSERT_EQ(got.events[1].actionCount, 2);
  EXPECT_STREQ(got.events[1].actions[1].name, "Fade");
  EXPECT_EQ(got.events[1].actions[1].params.volume, 41);
  EXPECT_EQ(got.events[1].actions[1].applyFlags[9], 1);
  EXPECT_EQ(got.events[1].actions[1].applyFlags[12], 0);
  EXPECT_EQ(got.events[1].actions[2].name[0], 0);  // the unused slots stay clear
  EXPECT_EQ(got.sourceInfo[0].offsetTime, 0.0f);
  EXPECT_EQ(got.settings.fadeLength, vl::DefaultProjectSettings().fadeLength);
}

}  // namespace
}  // namespace loadtest
