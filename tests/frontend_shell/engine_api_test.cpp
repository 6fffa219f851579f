// The engine wrappers against the real engine: texts travel as UTF-8 and
// are copied out of engine storage at once, result codes come back as the
// exports give them, and the overlay records round-trip whole through the
// typed record exports.
#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <functional>
#include <string>

#include "engine/api/velmora.h"
#include "frontend/shell/engine_api.h"
#include "frontend/shell/logger_clipboard.h"

namespace vlgui {
namespace {

class EngineApiTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(engine.newProject(), 0); }

  EngineCallGate gate;
  EngineApi engine{gate};
};

struct NameCase {
  const char* label;
  QString name;
};

// Names beyond ASCII: accents, other scripts, a character outside the
// basic plane, and one that holds a multi-byte character at byte 63.
const NameCase kNames[] = {
    {"accents", QStringLiteral("Café crème – Runde 2")},
    {"japanese", QStringLiteral("東京サーキット 予選")},
    {"astral", QStringLiteral("Lap 🏁 final")},
    {"cut at 63 bytes", QString(31, QChar(0xE9)) + QLatin1Char('a')},
};

TEST_F(EngineApiTest, NonAsciiNamesRoundTripThroughSourcesAndPositions) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(engine.addSource(c.name), 0);
    const int source = engine.sourceIndex(c.name);
    ASSERT_GE(source, 0);
    EXPECT_EQ(engine.sourceName(source), c.name);

    ASSERT_EQ(engine.addPosition(c.name), 0);
    const int position = engine.positionIndex(c.name);
    ASSERT_GE(position, 0);
    EXPECT_EQ(engine.positionName(position), c.name);
  }
}

TEST_F(EngineApiTest, FileNamesRoundTripAsUtf8) {
  const QString path = QStringLiteral("/media/Überholmanöver/Kurve 3 – onboard.mp4");
  ASSERT_EQ(engine.addSource(QStringLiteral("onboard")), 0);
  ASSERT_EQ(engine.setSourceFileName(0, path), 0);
  EXPECT_EQ(engine.sourceFileName(0), path);
  // What the engine stores is exactly the UTF-8 bytes.
  EXPECT_STREQ(GetSourceFileName(0), path.toUtf8().constData());
}

TEST_F(EngineApiTest, EngineTextsAreCopiedBeforeTheNextCallCanChangeThem) {
  // Both answers live in the same per-thread buffer of the engine.
  const QString one = engine.cleanTimeString(QStringLiteral("1"));
  const QString twoMinutes = engine.cleanTimeString(QStringLiteral("2:00"));
  EXPECT_NE(one, twoMinutes);
  EXPECT_EQ(one, QStringLiteral("00:00:01.00"));

  // A model name stays as it was handed out when the model changes.
  ASSERT_EQ(engine.addSource(QStringLiteral("before")), 0);
  const QString before = engine.sourceName(0);
  ASSERT_EQ(engine.renameSource(QStringLiteral("before"), QStringLiteral("after")), 0);
  EXPECT_EQ(before, QStringLiteral("before"));
  EXPECT_EQ(engine.sourceName(0), QStringLiteral("after"));
}

TEST_F(EngineApiTest, NullTextsFromTheEngineComeBackAsNullStrings) {
  EXPECT_TRUE(engine.sourceName(99).isNull());
  EXPECT_TRUE(engine.positionName(-1).isNull());
  EXPECT_TRUE(engine.eventName(0).isNull());
  EXPECT_TRUE(engine.sourceTimeParam(0, 0).isNull());
  EXPECT_TRUE(engine.loggerLayoutName(15).isNull());
  // No file dialog handler is registered: the engine answers "cancelled".
  EXPECT_TRUE(engine.fileDialog(QString(), 0).isNull());
  // An empty text is a text.
  const QString layout = engine.loggerLayoutName(6);
  EXPECT_FALSE(layout.isEmpty());
  EXPECT_EQ(layout, QString::fromUtf8(LoggerGetLayoutName(6)));
}

// Each case makes the same call through the wrapper and through the
// export, each on a new project, and expects the same failure code.
struct CodeCase {
  const char* label;
  std::function<int(EngineApi&)> wrapped;
  std::function<int()> direct;
};

const std::string k64Bytes(64, 'n');
const QString k64BytesInUtf8 = QString(32, QChar(0xE9));  // 32 two-byte characters

const CodeCase kCodes[] = {
    {"name of 64 bytes", [](EngineApi& e) { return e.addSource(QString::fromStdString(k64Bytes)); },
     [] { return AddSource(k64Bytes.c_str()); }},
    {"name of 64 UTF-8 bytes in 32 characters",
     [](EngineApi& e) { return e.addSource(k64BytesInUtf8); },
     [] { return AddSource(k64BytesInUtf8.toUtf8().constData()); }},
    {"empty name", [](EngineApi& e) { return e.addPosition(QString()); },
     [] { return AddPosition(""); }},
    {"rename a protected position",
     [](EngineApi& e) { return e.renamePosition(QStringLiteral("_Full"), QStringLiteral("x")); },
     [] { return RenamePosition("_Full", "x"); }},
    {"remove a missing source", [](EngineApi& e) { return e.removeSource(QStringLiteral("none")); },
     [] { return RemoveSource("none"); }},
    {"event at no time", [](EngineApi& e) { return e.addEvent(QStringLiteral("1:2:3:4")); },
     [] { return AddEvent("1:2:3:4"); }},
    {"time with letters",
     [](EngineApi& e) { return e.validateTimeString(QStringLiteral("1:0x")); },
     [] { return ValidateTimeString("1:0x"); }},
    {"project from a missing file",
     [](EngineApi& e) { return e.loadProject(QStringLiteral("/nonexistent/p.vlp"), false); },
     [] { return LoadProject("/nonexistent/p.vlp", 0); }},
    {"record of a missing source",
     [](EngineApi& e) {
       VlLoggerOpt options{};
       return e.getSourceRecord(7, options);
     },
     [] {
       VlLoggerOpt options{};
       return GetSourceRecord(7, VL_PARAM_LOGGER_OPT, &options, int(sizeof options));
     }},
    {"media type of a missing file",
     [](EngineApi& e) { return e.mediaFileType(QStringLiteral("/nonexistent/clip.mp4")); },
     [] { return GetMediaFileType("/nonexistent/clip.mp4"); }},
};

TEST_F(EngineApiTest, ResultCodesComeBackAsTheExportsGiveThem) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(NewProject(), 0);
    const int wrapped = c.wrapped(engine);
    ASSERT_EQ(NewProject(), 0);
    const int direct = c.direct();
    EXPECT_LT(direct, 0);
    EXPECT_EQ(wrapped, direct);
  }
}

TEST_F(EngineApiTest, NameLimitCountsUtf8Bytes) {
  // 63 bytes fit, 64 do not, however many characters they make.
  EXPECT_EQ(engine.addSource(QString(31, QChar(0xE9)) + QLatin1Char('a')), 0);
  EXPECT_EQ(engine.addSource(k64BytesInUtf8), -96);
  EXPECT_EQ(engine.sourceCount(), 1);
}

// ---- Overlay records

// A record whose every byte after the size field differs from the
// defaults, so that any byte lost or shifted on the way shows (for the
// clipboard, which keeps records as they are).
template <typename Record>
Record Patterned(int seed) {
  Record record;
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + seed);
  record.Size = uint16_t(sizeof record);
  return record;
}

template <size_t N>
void SetText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

// The defaults with fields from the first to the last changed to other
// values the engine keeps as they are (it corrects values out of range).
VlLoggerOpt Edited(VlLoggerOpt r) {
  r.DrawMap = 0;
  r.Layout = 9;
  r.MaxGpsError = 33;
  r.MainBgColor = 0x123456;
  r.Aux4TextColor = 0x654321;
  r.DrawMap2 = 1;
  r.LayoutOptions = 5;
  r.LayoutAux4Y = 77;
  return r;
}

VlLeaderOptions Edited(VlLeaderOptions r) {
  r.Rows = 12;
  r.DisplayStart = 3;
  r.DisplayCount = 7;
  r.BackColor = 0x112233;
  r.CarColor[24] = 0xABCDEF;
  SetText(r.Num[0], "77");
  SetText(r.Name[11], "Zoë Räikkö");
  r.IconOpt[24] = 2;
  return r;
}

VlLoggerConf Edited(VlLoggerConf r) {
  SetText(r.TimeCol, "Zeit (s)");
  SetText(r.Aux4Col, "Öltemperatur");
  r.TimeScale = 0.001f;
  r.Aux4Max = 150.5f;
  SetText(r.Aux4Label, "OIL");
  r.LapMarkerTime = 12.5f;
  return r;
}

template <typename Record>
bool SameBytes(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename Record>
class OverlayRecordTest : public EngineApiTest {};

using OverlayRecords = testing::Types<VlLoggerOpt, VlLeaderOptions, VlLoggerConf>;
TYPED_TEST_SUITE(OverlayRecordTest, OverlayRecords);

TYPED_TEST(OverlayRecordTest, SourceRecordRoundTripsWholeAndResetsToDefaults) {
  EngineApi& engine = this->engine;
  ASSERT_EQ(engine.addSource(QStringLiteral("edited")), 0);
  ASSERT_EQ(engine.addSource(QStringLiteral("untouched")), 0);
  TypeParam defaults{};
  ASSERT_EQ(engine.getSourceRecord(1, defaults), 0);

  const TypeParam written = Edited(defaults);
  ASSERT_FALSE(SameBytes(written, defaults));
  ASSERT_EQ(engine.setSourceRecord(0, written), 0);
  TypeParam read{};
  ASSERT_EQ(engine.getSourceRecord(0, read), 0);
  EXPECT_TRUE(SameBytes(read, written));

  // The other records of the source are untouched by this one.
  TypeParam other{};
  ASSERT_EQ(engine.getSourceRecord(1, other), 0);
  EXPECT_TRUE(SameBytes(other, defaults));

  ASSERT_EQ(engine.resetSourceRecord<TypeParam>(0), 0);
  ASSERT_EQ(engine.getSourceRecord(0, read), 0);
  EXPECT_TRUE(SameBytes(read, defaults));
}

TYPED_TEST(OverlayRecordTest, EventActionRecordRoundTripsThroughItsOwnCopy) {
  EngineApi& engine = this->engine;
  ASSERT_EQ(engine.addSource(QStringLiteral("logger")), 0);
  ASSERT_EQ(engine.addEvent(QStringLiteral("10")), 0);
  ASSERT_EQ(AddEventAction(0, "change"), 0);
  // The action applies its copy of this record to source 0 (the datalogger
  // group carries both datalogger records).
  const int applyFlag =
      OverlayRecordParam<TypeParam>::value == VL_PARAM_LEADER ? VL_APPLY_LEADER : VL_APPLY_LOGGER;
  ASSERT_EQ(SetEventActionSourceParam(0, 0, applyFlag, 1), 0);

  TypeParam defaults{};
  ASSERT_EQ(engine.getSourceRecord(0, defaults), 0);
  const TypeParam written = Edited(defaults);
  ASSERT_EQ(engine.setEventActionSourceRecord(0, 0, written), 0);
  TypeParam effective{};
  ASSERT_EQ(engine.getEventActionSourceRecord(0, 0, effective), 0);
  EXPECT_TRUE(SameBytes(effective, written));
  // The source's own record is not the action's.
  TypeParam source{};
  ASSERT_EQ(engine.getSourceRecord(0, source), 0);
  EXPECT_FALSE(SameBytes(source, written));
}

// ---- The datalogger clipboard

TEST(LoggerClipboardTest, PastesOnlyWhatWasCopiedAndKeepsSizesInBounds) {
  LoggerClipboard clipboard;
  VlLoggerOpt options = Patterned<VlLoggerOpt>(5);
  VlLoggerConf config = Patterned<VlLoggerConf>(9);
  const VlLoggerOpt optionsBefore = options;

  // Nothing copied yet: the target stays as it was.
  EXPECT_FALSE(clipboard.pasteOptions(options));
  EXPECT_FALSE(clipboard.pasteConfig(config));
  EXPECT_TRUE(SameBytes(options, optionsBefore));

  VlLoggerOpt copied = Patterned<VlLoggerOpt>(21);
  copied.Size = 0xFFFF;  // a damaged size field
  clipboard.copyOptions(copied);
  VlLoggerOpt expected = copied;
  expected.Size = uint16_t(sizeof expected);
  copied.DrawMap ^= 1;  // the clipboard holds its own copy
  EXPECT_FALSE(clipboard.pasteConfig(config));
  ASSERT_TRUE(clipboard.pasteOptions(options));
  EXPECT_TRUE(SameBytes(options, expected));

  const VlLoggerConf conf = Patterned<VlLoggerConf>(33);
  clipboard.copyConfig(conf);
  ASSERT_TRUE(clipboard.pasteConfig(config));
  EXPECT_TRUE(SameBytes(config, conf));
}

}  // namespace
}  // namespace vlgui
