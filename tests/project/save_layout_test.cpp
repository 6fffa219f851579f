#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/model_tables.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace {

// Where the items of a project file lie, worked out by hand from the
// record sizes: a header of seven 4-byte items, then count bytes followed
// by their records.
constexpr size_t kHeaderSize = 28;
constexpr size_t kPositionSize = 84;
constexpr size_t kSourceSize = 1104 + 2224;
constexpr size_t kEventHeadSize = 16 + 1 + 3;
constexpr size_t kActionSize = 64 + 1 + 1 + 2 + 2224 + 17;

int32_t I32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes.at(at + size_t(i)))) << (8 * i);
  return int32_t(v);
}

std::string BytesOf(const void* record, size_t size) {
  return std::string(static_cast<const char*>(record), size);
}

// Fills a record with a pattern that differs from byte to byte, so a
// field written from the wrong place cannot match by chance.
template <typename T>
void Pattern(T& record, uint8_t seed) {
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = uint8_t(seed + i * 7);
}

template <size_t N>
void SetText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

class SaveLayout : public vltest::NewProjectTest {
 protected:
  void SetUp() override {
    NewProjectTest::SetUp();
    folder = vltest::MakeTempSubdir("save-layout");
    project = folder + "/race.vlp";
  }
  std::string Save() {
    EXPECT_EQ(SaveProject(project.c_str()), 0);
    return vltest::ReadFile(project);
  }
  std::string folder, project;
};

TEST_F(SaveLayout, EveryItemLiesWhereTheFormatPutsIt) {
  vl::ModelTables& m = vl::Model();
  Pattern(m.settings, 3);
  m.sourceCount = 2;
  for (int i = 0; i < 2; ++i) {
    Pattern(m.sourceInfo[i], uint8_t(10 + i));
    Pattern(m.sourceParams[i], uint8_t(20 + i));
    SetText(m.sourceInfo[i].name, i == 0 ? "Onboard" : "Pit lane");
  }
  SetText(m.sourceInfo[0].fileName, (folder + "/clips/onboard.mp4").c_str());
  m.sourceInfo[0].relativePath = 0;
  SetText(m.sourceInfo[1].fileName, "/mnt/usb/pit.mp4");
  m.sourceInfo[1].relativePath = 1;
  m.eventCount = 2;
  vl::EventRecord& first = m.events[0];
  SetText(first.name, "00:00:05.00");
  first.actionCount = 2;
  first.padding[0] = 0xA1, first.padding[1] = 0xA2, first.padding[2] = 0xA3;
  for (int a = 0; a < 2; ++a) {
    Pattern(first.actions[a], uint8_t(40 + a));
    SetText(first.actions[a].name, a == 0 ? "Fade" : "Zoom");
  }
  // Slots past the count hold leftovers that must not reach the file.
  Pattern(first.actions[2], 99);
  vl::EventRecord& second = m.events[1];
  SetText(second.name, "00:01:00.00");
  second.actionCount = 0;
  std::memset(second.padding, 0, sizeof second.padding);
  const vl::ModelTables& model = m;

  const std::string file = Save();

  // Header.
  EXPECT_EQ(file.substr(0, 4), "VLP1");
  EXPECT_EQ(I32At(file, 4), 20110215);
  EXPECT_EQ(I32At(file, 8), 84);
  EXPECT_EQ(I32At(file, 12), 1104);
  EXPECT_EQ(I32At(file, 16), 2224);
  EXPECT_EQ(I32At(file, 20), 2312);
  EXPECT_EQ(I32At(file, 24), 17);

  // Positions: the 22 built-ins of a new project, as stored.
  size_t at = kHeaderSize;
  ASSERT_EQ(uint8_t(file.at(at)), 22);
  at += 1;
  EXPECT_EQ(file.substr(at, 22 * kPositionSize), BytesOf(model.positions, 22 * kPositionSize));
  at += 22 * kPositionSize;

  // Sources: the media below the project's folder are stored relative and
  // flagged; the one elsewhere stays absolute and unflagged.
  ASSERT_EQ(uint8_t(file.at(at)), 2);
  at += 1;
  const char* storedNames[] = {"clips/onboard.mp4", "/mnt/usb/pit.mp4"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    vl::SourceInfo expected = model.sourceInfo[i];
    SetText(expected.fileName, storedNames[i]);
    expected.relativePath = i == 0 ? 1 : 0;
    EXPECT_EQ(file.substr(at, 1104), BytesOf(&expected, 1104));
    EXPECT_EQ(file.substr(at + 1104, 2224), BytesOf(&model.sourceParams[i], 2224));
    at += kSourceSize;
  }
  // Saving does not change the names the model works with.
  EXPECT_EQ(std::string(model.sourceInfo[0].fileName), folder + "/clips/onboard.mp4");
  EXPECT_EQ(model.sourceInfo[0].relativePath, 0);

  // Events: name, count, the padding as stored, then only the actions in
  // use, each without its trailing padding.
  ASSERT_EQ(uint8_t(file.at(at)), 2);
  at += 1;
  EXPECT_EQ(file.substr(at, 16), BytesOf(first.name, 16));
  EXPECT_EQ(uint8_t(file.at(at + 16)), 2);
  EXPECT_EQ(file.substr(at + 17, 3), "\xA1\xA2\xA3");
  at += kEventHeadSize;
  for (int a = 0; a < 2; ++a) {
    SCOPED_TRACE(a);
    const vl::EventAction& action = first.actions[a];
    EXPECT_EQ(file.substr(at, 64), BytesOf(action.name, 64));
    EXPECT_EQ(uint8_t(file.at(at + 64)), action.type);
    EXPECT_EQ(uint8_t(file.at(at + 65)), action.source);
    EXPECT_EQ(file.substr(at + 66, 2), BytesOf(action.padding, 2));
    EXPECT_EQ(file.substr(at + 68, 2224), BytesOf(&action.params, 2224));
    EXPECT_EQ(file.substr(at + 68 + 2224, 17), BytesOf(action.applyFlags, 17));
    at += kActionSize;
  }
  EXPECT_EQ(file.substr(at, 16), BytesOf(second.name, 16));
  EXPECT_EQ(uint8_t(file.at(at + 16)), 0);
  at += kEventHeadSize;

  // Settings, and nothing after them.
  EXPECT_EQ(I32At(file, at), 16);
  EXPECT_EQ(file.substr(at + 4, 16), BytesOf(&model.settings, 16));
  EXPECT_EQ(file.size(), at + 4 + 16);
}

TEST_F(SaveLayout, AnEmptyModelIsHeaderCountsAndSettings) {
  vl::Model().positionCount = 0;
  const std::string file = Save();
  ASSERT_EQ(file.size(), kHeaderSize + 3 + 4 + 16);
  EXPECT_EQ(file.substr(kHeaderSize, 3), std::string(3, '\0'));
  EXPECT_EQ(I32At(file, kHeaderSize + 3), 16);
  EXPECT_EQ(file.substr(kHeaderSize + 7), BytesOf(&vl::Model().settings, 16));
}

TEST_F(SaveLayout, AnEmptyFileNameIsStoredEmptyAndUnflagged) {
  ASSERT_EQ(AddSource("No file yet"), 0);
  const std::string file = Save();
  const size_t source = kHeaderSize + 1 + 22 * kPositionSize + 1;
  EXPECT_EQ(file.substr(source + 64, 1024), std::string(1024, '\0'));
  EXPECT_EQ(uint8_t(file.at(source + 1096)), 0);
}

// Texts that were longer once keep their old tail after the terminator;
// saving zeroes it in the model, so the file holds no stale bytes.
TEST_F(SaveLayout, StaleBytesAfterTerminatorsAreCleared) {
  vl::ModelTables& m = vl::Model();
  auto stale = [](auto& field, const char* text) {
    std::memset(field, 'Z', sizeof field);
    std::memcpy(field, text, std::strlen(text) + 1);
  };
  stale(m.positions[5].name, "Pit");
  m.sourceCount = 1;
  std::memset(&m.sourceInfo[0], 0, sizeof m.sourceInfo[0]);
  std::memset(&m.sourceParams[0], 0, sizeof m.sourceParams[0]);
  stale(m.sourceInfo[0].name, "Cam");
  stale(m.sourceInfo[0].fileName, "/mnt/usb/cam.mp4");
  VlLoggerConf& conf = m.sourceParams[0].loggerConf;
  stale(conf.SpeedCol, "Speed");
  stale(conf.Aux4Col, "");
  std::memset(conf.TimeCol, 'T', sizeof conf.TimeCol);  // full width: no terminator
  stale(m.sourceParams[0].leader.Num[24], "7");
  stale(m.sourceParams[0].leader.Name[0], "Ann");
  m.eventCount = 1;
  vl::EventRecord& event = m.events[0];
  stale(event.name, "00:00:01.00");
  event.actionCount = 1;
  std::memset(&event.actions[0], 0, sizeof event.actions[0]);
  stale(event.actions[0].name, "Flash");
  stale(event.actions[0].params.loggerConf.LapCol, "Lap");
  stale(event.actions[0].params.leader.Name[3], "Bo");

  const std::string file = Save();

  struct Field {
    const char* what;
    const char* bytes;
    size_t size;
    std::string text;
  };
  const Field fields[] = {
      {"position name", m.positions[5].name, 64, "Pit"},
      {"source name", m.sourceInfo[0].name, 64, "Cam"},
      {"file name", m.sourceInfo[0].fileName, 1024, "/mnt/usb/cam.mp4"},
      {"speed column", conf.SpeedCol, 64, "Speed"},
      {"empty column", conf.Aux4Col, 64, ""},
      {"row number", m.sourceParams[0].leader.Num[24], 4, "7"},
      {"row name", m.sourceParams[0].leader.Name[0], 21, "Ann"},
      {"event name", event.name, 16, "00:00:01.00"},
      {"action name", event.actions[0].name, 64, "Flash"},
      {"action column", event.actions[0].params.loggerConf.LapCol, 64, "Lap"},
      {"action row name", event.actions[0].params.leader.Name[3], 21, "Bo"},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.what);
    std::string expected = f.text;
    expected.resize(f.size, '\0');
    EXPECT_EQ(std::string(f.bytes, f.size), expected);
  }
  EXPECT_EQ(std::string(conf.TimeCol, 64), std::string(64, 'T'));
  // And the file holds the cleaned records.
  EXPECT_EQ(file.find('Z'), std::string::npos);
}

}  // namespace
