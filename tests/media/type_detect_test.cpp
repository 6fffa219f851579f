#include "engine/media/type_detect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/api/velmora.h"
#include "tests/media/media_fixtures.h"

namespace {

using mediatest::WriteTestFile;

// Content padded to the 32 bytes detection reads.
std::string Head(std::string start) {
  start.resize(32, 'x');
  return start;
}

std::string AsfGuid() {
  const unsigned char guid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                  0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  return std::string(reinterpret_cast<const char*>(guid), 16);
}

TEST(MediaTypeDetection, EverySignatureRowAndTheExtensionRule) {
  struct Case {
    const char* name;
    std::string content;
    int code;
  } cases[] = {
      {"project.bin", Head("VLP1"), 255},
      {"clip.bin", Head(std::string("RIFF\x10\0\0\0AVI LIST", 16)), 3},
      {"wave.bin", Head(std::string("RIFF\x10\0\0\0WAVEfmt ", 16)), 0},
      {"movie.bin", Head(std::string("\0\0\0\x18" "ftypmp42", 12)), 7},
      {"asf.bin", Head(AsfGuid()), 4},
      {"asf-off-by-one.bin", Head(AsfGuid().substr(0, 15) + "\x6D"), 0},
      {"picture.bin", Head("BM"), 1},
      {"anim.bin", Head("GIF89a"), 9},
      {"photo.bin", Head(std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)), 9},
      {"board.bin", Head("VLLB1"), 10},
      {"options.bin", Head("VLLO1"), 253},
      {"config.bin", Head("VLLC1"), 254},
      {"own.bin", Head("velmora data export"), 6},
      {"tq.bin", Head("TQM"), 6},
      {"traqmate.bin", Head("FORMAT, TRAQMATE"), 6},
      {"aim.bin", Head("Format, AIM"), 6},
      {"motec.bin", Head("format, motec"), 6},
      {"rt.bin", Head("Data Output From Race Technology"), 6},
      {"magic.bin", Head("\x5C\x07\x04\x35\x35\x32\x40\x8A"), 6},
      {"qbox.bin", Head("QBOX DATA"), 6},
      {"times.bin", Head("time [s];speed"), 6},
      {"time.bin", Head("Time,Lat,Lon"), 6},
      {"sec.bin", Head("time (sec),speed"), 6},
      {"sec-no-comma.bin", Head("time (sec) speed"), 0},
      // The extension decides when the content does not.
      {"log.csv", Head("hello"), 6},
      {"LOG.CSV", Head("hello"), 6},
      {"run.tqm", Head("hello"), 6},
      {"lap.Lap", Head("hello"), 6},
      {"notes.txt", Head("hello"), 6},
      {"data.LD", Head("hello"), 6},
      {"data.ld.bak", Head("hello"), 0},
      {"video.mp4", Head("hello"), 0},
      {"xcsv", Head("hello"), 0},
      // Content tests come first: a bitmap named .csv is a bitmap.
      {"fake.csv", Head("BM"), 1},
      {"fake.txt", Head("VLP"), 255},
  };
  for (const Case& c : cases) {
    std::string path = WriteTestFile(c.name, c.content);
    EXPECT_EQ(GuessMediaFileType(path.c_str()), c.code) << c.name;
  }
}

TEST(MediaTypeDetection, ExtensionIsTakenFromTheFifthFourthOrThirdLastCharacter) {
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {
      {"a.html", ".html"}, {"a.mkv", ".mkv"}, {"a.LD", ".LD"},  {"x.ld", ".ld"},
      {"dir.x/name", "dir.x/name"},          {".ab", ".ab"},   {"ab", "ab"},
      {"a.b", "a.b"},                        {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vl::MediaFileExtension(c.name), c.extension) << c.name;
}

TEST(MediaTypeDetection, NamesAndFilesThatCannotBeExamined) {
  EXPECT_EQ(GuessMediaFileType("*LB*"), 10);
  EXPECT_EQ(GuessMediaFileType("*lb*"), 10);
  EXPECT_EQ(GuessMediaFileType("*LB"), -1);
  EXPECT_EQ(GuessMediaFileType("*"), -1);
  EXPECT_EQ(GuessMediaFileType(nullptr), -2);
  EXPECT_EQ(GuessMediaFileType(""), -2);
  EXPECT_EQ(GuessMediaFileType((vltest::TestDir() + "/missing.avi").c_str()), -2);
  // 31 bytes are too few, even with a valid signature.
  std::string shortFile = WriteTestFile("short.bmp", std::string("BM") + std::string(29, '\0'));
  EXPECT_EQ(GuessMediaFileType(shortFile.c_str()), -3);
  std::string exact = WriteTestFile("exact.bmp", std::string("BM") + std::string(30, '\0'));
  EXPECT_EQ(GuessMediaFileType(exact.c_str()), 1);
}

TEST(MediaTypeDetection, OnlyRegularFilesAreExamined) {
  // A folder, a character device that never ends and a FIFO with no writer
  // are refused as unopenable at once, never read or waited on.
  std::string fifo = vltest::TestDir() + "/detect.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {vltest::TestDir(), std::string("/dev/zero"), fifo})
    EXPECT_EQ(GuessMediaFileType(path.c_str()), -2) << path;
  unlink(fifo.c_str());
}

}  // namespace
