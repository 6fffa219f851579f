// The datalogger options file and configuration profile: their texts, the
// reader's rules and codes, and writes that replace a file whole or not at
// all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/fixed_text.h"
#include "engine/datalogger/logger_files.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/locale_guard.h"
#include "tests/support/engine_messages.h"
#include "tests/support/test_env.h"

namespace {

using vltest::LogTail;


std::vector<std::string> Lines(const std::string& text) { return vltest::SplitLines(text); }

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The two record kinds behind one set of tests.
template <typename Record>
struct Kind;

template <>
struct Kind<VlLoggerOpt> {
  static constexpr const char* kMark = "VLLO1";
  static constexpr const char* kTitle = "# Velmora Datalogger Options";
  static void Defaults(VlLoggerOpt& r) { vl::LoggerOptDefaults(r); }
  static int Export(const VlLoggerOpt* r, const char* path) { return LoggerExportOpts(r, path); }
  static int Import(VlLoggerOpt* r, const char* path) { return LoggerImportOpts(r, path); }
  static int ReadText(VlLoggerOpt* r, const std::string& text, const char* name) {
    return vl::LoggerReadOptsText(r, text, name);
  }
  // Every field different from its default and from the others.
  static VlLoggerOpt Sample() {
    VlLoggerOpt o;
    vl::LoggerOptDefaults(o);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&o);
    for (size_t i = 2; i < sizeof o; ++i) bytes[i] = uint8_t(i * 7 + 3);
    o.Reserved145[0] = o.Reserved145[1] = 0;
    o.MainBgColor = -1;
    o.GBgColor = -1;
    o.LayoutMapY = -40;
    o.Layout = 44;
    return o;
  }
};

template <>
struct Kind<VlLoggerConf> {
  static constexpr const char* kMark = "VLLC1";
  static constexpr const char* kTitle = "# Velmora Datalogger Configuration Profile";
  static void Defaults(VlLoggerConf& r) { vl::LoggerConfDefaults(r); }
  static int Export(const VlLoggerConf* r, const char* path) { return LoggerExportConfig(r, path); }
  static int Import(VlLoggerConf* r, const char* path) { return LoggerImportConfig(r, path); }
  static int ReadText(VlLoggerConf* r, const std::string& text, const char* name) {
    return vl::LoggerReadConfText(r, text, name);
  }
  static VlLoggerConf Sample() {
    VlLoggerConf c;
    vl::LoggerConfDefaults(c);
    vl::StoreFixedText(c.TimeCol, "Lap\r\nTime");  // a line end inside a name
    vl::StoreFixedText(c.SpeedCol, "Speed (km/h)");
    std::memset(c.MapXCol, 'L', sizeof c.MapXCol);  // full width, no zero
    vl::StoreFixedText(c.MapYCol, "Breite \xC3\xA4 # = %41");
    vl::StoreFixedText(c.Aux2Col, "  padded  ");
    std::memcpy(c.Aux1Label, "8 chars!", 8);
    vl::StoreFixedText(c.Aux4Label, "#1");
    c.TimeScale = 1000.0f;
    c.GpsAccConv = 0.1f;
    c.SpeedConv = 0.621371f;
    c.XgRange = 3.5f;
    c.Aux1Min = -20.125f;
    c.Aux2Max = 12345.678f;
    c.Aux3Max = 1e-7f;
    c.LapMarkerTime = 61.257f;
    return c;
  }
};

template <typename Record>
std::string ExportText(const Record& record, const std::string& path) {
  EXPECT_EQ(Kind<Record>::Export(&record, path.c_str()), 0) << path;
  return vltest::ReadFile(path);
}

// Export, import, export again: the same bytes, and the record survives.
template <typename Record>
void ExpectRoundTrip(const std::string& folder) {
  const Record written = Kind<Record>::Sample();
  const std::string first = ExportText(written, folder + "/first");
  Record read;
  std::memset(&read, 0xA5, sizeof read);
  ASSERT_EQ(Kind<Record>::Import(&read, (folder + "/first").c_str()), 0);
  const std::string second = ExportText(read, folder + "/second");
  EXPECT_EQ(first, second);
  const std::vector<std::string> lines = Lines(first);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], Kind<Record>::kMark);
  EXPECT_EQ(lines[1], Kind<Record>::kTitle);
  EXPECT_EQ(lines[2], std::string("# Version: ") + vl::kAppVersion);
  EXPECT_EQ(first.back(), '\n');
}

class SettingsFiles : public vltest::FreshEngineTest {
 protected:
  std::string folder = vltest::MakeTempSubdir("settings-files");
};

TEST_F(SettingsFiles, OptionsRoundTripExactly) {
  ExpectRoundTrip<VlLoggerOpt>(folder);
  const VlLoggerOpt written = Kind<VlLoggerOpt>::Sample();
  VlLoggerOpt read;
  ASSERT_EQ(LoggerImportOpts(&read, (folder + "/first").c_str()), 0);
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
  const std::string text = vltest::ReadFile(folder + "/first");
  // A colour of none is written unsigned and reads back as -1 (above).
  EXPECT_NE(text.find("\nLoggerOpt.MainBgColor = FFFFFFFFh\n"), std::string::npos);
  EXPECT_NE(text.find("\nLoggerOpt.Layout = 44\n\n# Custom Layout Parameters\n"
                      "# Set Layout = 255 to activate\nLoggerOpt.LayoutOptions = "),
            std::string::npos);
  EXPECT_NE(text.find("\nLoggerOpt.LayoutMapY = -40\n"), std::string::npos);
}

TEST_F(SettingsFiles, ConfigurationRoundTripsExactly) {
  ExpectRoundTrip<VlLoggerConf>(folder);
  const VlLoggerConf written = Kind<VlLoggerConf>::Sample();
  VlLoggerConf read;
  ASSERT_EQ(LoggerImportConfig(&read, (folder + "/first").c_str()), 0);
  // The texts come back byte for byte; the numbers as their six decimals.
  EXPECT_EQ(std::memcmp(read.TimeCol, written.TimeCol, offsetof(VlLoggerConf, TimeScale) - 2), 0);
  EXPECT_EQ(std::memcmp(read.Aux1Label, written.Aux1Label, 32), 0);
  EXPECT_FLOAT_EQ(read.SpeedConv, written.SpeedConv);
  EXPECT_FLOAT_EQ(read.Aux1Min, -20.125f);
  EXPECT_FLOAT_EQ(read.LapMarkerTime, 61.26f);
  const std::string text = vltest::ReadFile(folder + "/first");
  EXPECT_NE(text.find("\nLoggerConf.TimeCol = Lap%0D%0ATime\n"), std::string::npos);
  EXPECT_NE(text.find("\nLoggerConf.SpeedCol = Speed%20%28km%2Fh%29\n"), std::string::npos);
  EXPECT_NE(text.find("\nLoggerConf.GearCol = \n"), std::string::npos);
  EXPECT_NE(text.find("\nLoggerConf.SpeedConv = 0.621371\n"), std::string::npos);
  EXPECT_EQ(Lines(text).size(), 3u + 33u);  // no line broken by a name
}

TEST_F(SettingsFiles, RoundTripsUnderGermanLocale) {
  vltest::LocaleGuard german("de_DE.UTF-8");
  ASSERT_TRUE(german.active()) << "de_DE.UTF-8 locale missing (scripts/install-deps.sh makes it)";
  ExpectRoundTrip<VlLoggerOpt>(folder);
  ExpectRoundTrip<VlLoggerConf>(folder);
  const std::string text = vltest::ReadFile(folder + "/second");
  EXPECT_NE(text.find("\nLoggerConf.SpeedConv = 0.621371\n"), std::string::npos);
  EXPECT_NE(text.find("\nLoggerConf.LapMarkerTime = 61.26\n"), std::string::npos);
}

// One reading case: the text, the result, what it logs and what the
// record then holds (the defaults changed by `expect`), or, when the read
// fails, the record it was given.
template <typename Record>
struct ReadCase {
  const char* what;
  std::string text;
  int code;
  std::vector<std::string> messages;  // "NAME" stands for the file's name
  std::function<void(Record&)> expect;
};

std::string WithName(std::string message, const std::string& name) {
  size_t at = message.find("NAME");
  if (at != std::string::npos) message.replace(at, 4, name);
  return message;
}

// Each case through the memory reader and through the file export, which
// must agree.
template <typename Record>
void RunReadCases(const std::vector<ReadCase<Record>>& cases, const std::string& folder) {
  for (const ReadCase<Record>& c : cases) {
    for (bool fromFile : {false, true}) {
      const std::string what = std::string(c.what) + (fromFile ? " (file)" : " (memory)");
      const std::string path = folder + "/case";
      const std::string name = fromFile ? path : "pasted text";
      vltest::WriteFile(path, c.text);
      // A record that is neither the defaults nor anything a file makes.
      Record record;
      std::memset(&record, 0x6B, sizeof record);
      const Record before = record;
      LogTail log;
      vltest::MessageCapture boxes;
      const int code = fromFile ? Kind<Record>::Import(&record, path.c_str())
                                : Kind<Record>::ReadText(&record, c.text, name.c_str());
      EXPECT_EQ(code, c.code) << what;
      Record expected = before;
      if (c.code == 0 || c.code == -99) {
        Kind<Record>::Defaults(expected);
        if (c.expect) c.expect(expected);
      }
      EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0) << what;
      size_t lines = 0;
      for (const std::string& message : c.messages) {
        EXPECT_EQ(log.count(WithName(message, name)), 1u) << what << ": " << message << "\n"
                                                          << log.text();
      }
      for (const std::string& line : Lines(log.text())) lines += line.empty() ? 0 : 1;
      EXPECT_EQ(lines, c.messages.size()) << what << "\n" << log.text();
      EXPECT_EQ(boxes.boxes.size(), 0u) << what;
    }
  }
}

TEST_F(SettingsFiles, OptionsReaderRules) {
  const std::string blanks255 = "LoggerOpt.Layout = 7" + std::string(255 - 20, ' ');
  const std::string blanks256 = "LoggerOpt.MaxGpsError = 5" + std::string(256 - 25, ' ');
  const std::string long300 = "LoggerOpt.MapColor = " + std::string(279, '1');
  const std::vector<ReadCase<VlLoggerOpt>> cases = {
      {"version 2", "VLLO2\nLoggerOpt.Layout = 3\n", -4,
       {"Unsupported datalogger options format version (50): 'NAME'"}, nullptr},
      {"no version", "VLLO\n", -4, {"Unsupported datalogger options format version (0): 'NAME'"},
       nullptr},
      {"a profile", "VLLC1\nLoggerConf.TimeCol = t\n", -3,
       {"File is not datalogger options data: 'NAME'"}, nullptr},
      {"empty", "", -3, {"File is not datalogger options data: 'NAME'"}, nullptr},
      {"blanks, comments, CRLF, case", "  VLLO1  \r\n# Layout = 1\r\n\r\n \t \nLoggerOpt.Layout = 300\r\n"
       "loggeropt.MAPCOLOR=123456h\nLoggerOpt.GBgColor = FFFFFFFFh",
       0, {}, [](VlLoggerOpt& o) {
         o.Layout = 44;  // the low 8 bits of 300
         o.MapColor = 0x123456;
         o.GBgColor = -1;
       }},
      {"one misspelt key", "VLLO1\nLoggerOpt.DrawMapp = 01h\nLoggerOpt.Layout = 3\nLoggerOpt.DrawGear = 0\n",
       -99, {"Ignoring unrecognized parameter 'LoggerOpt.DrawMapp' in datalogger options data: 'NAME'"},
       [](VlLoggerOpt& o) {
         o.Layout = 3;
         o.DrawGear = 0;
       }},
      {"no '=', another prefix", "VLLO1\nLoggerOpt.Layout 3\nLeader.Rows = 2\nLoggerOpt.Layout = 9\n",
       -99,
       {"Ignoring unrecognized parameter 'LoggerOpt.Layout 3' in datalogger options data",
        "Ignoring unrecognized parameter 'Leader.Rows' in datalogger options data"},
       [](VlLoggerOpt& o) { o.Layout = 9; }},
      {"lines of 255 and more characters",
       "VLLO1\r\n" + blanks255 + "\r\n" + blanks256 + "\n" + long300 + "\nLoggerOpt.DrawRPM = 0\n", -99,
       {"Ignoring unrecognized parameter 'LoggerOpt.MaxGpsError' in datalogger options data",
        "Ignoring unrecognized parameter 'LoggerOpt.MapColor' in datalogger options data"},
       [](VlLoggerOpt& o) {
         o.Layout = 7;
         o.DrawRPM = 0;
       }},
  };
  RunReadCases(cases, folder);
}

TEST_F(SettingsFiles, ConfigurationReaderRules) {
  const std::vector<ReadCase<VlLoggerConf>> cases = {
      {"version 9", "VLLC9\n", -4,
       {"Unsupported datalogger configuration profile version (57): 'NAME'"}, nullptr},
      {"options file", "VLLO1\n", -3, {"File is not a datalogger configuration profile: 'NAME'"},
       nullptr},
      {"empty values and numbers that do not fit",
       "VLLC1\nLoggerConf.TimeCol = \nLoggerConf.SpeedCol = Speed%20%28km%2Fh%29\n"
       "LoggerConf.Aux1Label =\nLoggerConf.TimeScale = 1e400\nLoggerConf.XgRange = nan\n"
       "LoggerConf.YgRange = 2.5e0\n",
       0, {}, [](VlLoggerConf& c) {
         vl::StoreFixedText(c.SpeedCol, "Speed (km/h)");
         c.TimeScale = 0;
         c.XgRange = 0;
         c.YgRange = 2.5f;
       }},
      {"unknown key and an options line", "VLLC1\nLoggerConf.Bogus = 1\nLoggerOpt.Layout = 3\n"
       "LoggerConf.LapMarkerTime = 12.5\n",
       -99,
       {"Ignoring unrecognized parameter 'LoggerConf.Bogus' in datalogger configuration profile: 'NAME'",
        "Ignoring unrecognized parameter 'LoggerOpt.Layout' in datalogger configuration profile: 'NAME'"},
       [](VlLoggerConf& c) { c.LapMarkerTime = 12.5f; }},
  };
  RunReadCases(cases, folder);
}

TEST_F(SettingsFiles, ImportsThatCannotOpenKeepTheRecord) {
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder + "/missing", folder, fifo}) {
    VlLoggerOpt opt = Kind<VlLoggerOpt>::Sample();
    const VlLoggerOpt optBefore = opt;
    VlLoggerConf conf = Kind<VlLoggerConf>::Sample();
    const VlLoggerConf confBefore = conf;
    LogTail log;
    EXPECT_EQ(LoggerImportOpts(&opt, path.c_str()), -2) << path;
    EXPECT_EQ(LoggerImportConfig(&conf, path.c_str()), -2) << path;
    EXPECT_EQ(std::memcmp(&opt, &optBefore, sizeof opt), 0) << path;
    EXPECT_EQ(std::memcmp(&conf, &confBefore, sizeof conf), 0) << path;
    EXPECT_EQ(log.count("Unable to open datalogger options file: '" + path + "'"), 1u);
    EXPECT_EQ(log.count("Unable to open datalogger configuration profile: '" + path + "'"), 1u);
  }
}

TEST_F(SettingsFiles, MissingArgumentsFailSilently) {
  VlLoggerOpt opt;
  VlLoggerConf conf;
  vl::LoggerOptDefaults(opt);
  vl::LoggerConfDefaults(conf);
  const std::string path = folder + "/x";
  LogTail log;
  EXPECT_EQ(LoggerExportOpts(nullptr, path.c_str()), -1);
  EXPECT_EQ(LoggerExportOpts(&opt, nullptr), -1);
  EXPECT_EQ(LoggerExportConfig(nullptr, path.c_str()), -1);
  EXPECT_EQ(LoggerExportConfig(&conf, nullptr), -1);
  EXPECT_EQ(LoggerImportOpts(nullptr, path.c_str()), -1);
  EXPECT_EQ(LoggerImportOpts(&opt, nullptr), -1);
  EXPECT_EQ(LoggerImportConfig(nullptr, path.c_str()), -1);
  EXPECT_EQ(LoggerImportConfig(&conf, nullptr), -1);
  EXPECT_EQ(vl::LoggerReadOptsText(nullptr, "VLLO1\n", "x"), -1);
  EXPECT_EQ(log.text(), "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsFiles, ExportThatCannotCreateIsLoggedNotShown) {
  VlLoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  VlLoggerConf conf;
  vl::LoggerConfDefaults(conf);
  const std::string nowhere = folder + "/no-such-folder/options";
  // A FIFO or device under the name is refused, never replaced.
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {nowhere, fifo, folder, std::string()}) {
    LogTail log;
    vltest::MessageCapture boxes;
    EXPECT_EQ(LoggerExportOpts(&opt, path.c_str()), -1) << path;
    EXPECT_EQ(LoggerExportConfig(&conf, path.c_str()), -1) << path;
    EXPECT_EQ(log.count("Unable to create datalogger options file: '" + path + "'"), 1u) << path;
    EXPECT_EQ(log.count("Unable to create datalogger configuration profile: '" + path + "'"), 1u)
        << path;
    EXPECT_EQ(boxes.boxes.size(), 0u);
  }
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"fifo"});  // no leftovers
}

// An export replaces the file whole: through a link the linked file, with
// its permissions, and nothing else stays behind.
TEST_F(SettingsFiles, ExportReplacesTheOlderFile) {
  const std::string target = folder + "/options.txt";
  const std::string link = folder + "/link.txt";
  vltest::WriteFile(target, "an older, longer file that must not show through at its end\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink("options.txt", link.c_str()), 0);
  VlLoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  ASSERT_EQ(LoggerExportOpts(&opt, link.c_str()), 0);
  struct stat info {};
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  const std::string text = vltest::ReadFile(target);
  EXPECT_EQ(text.rfind("VLLO1\n", 0), 0u);
  EXPECT_EQ(Lines(text).back(), "LoggerOpt.LayoutAux4Y = 2");
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"link.txt", "options.txt"}));
}

// A file that does not fit is a failure, and the older file stays.
TEST_F(SettingsFiles, FullDiskFailsAndKeepsTheOlderFile) {
  const std::string disk = vltest::MakeTempSubdir("small-disk");
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};

  VlLoggerOpt opt;
  vl::LoggerOptDefaults(opt);
  VlLoggerConf conf;
  vl::LoggerConfDefaults(conf);
  const std::string optsPath = disk + "/opts";
  const std::string confPath = disk + "/conf";
  ASSERT_EQ(LoggerExportOpts(&opt, optsPath.c_str()), 0);
  ASSERT_EQ(LoggerExportConfig(&conf, confPath.c_str()), 0);
  const std::string olderOpts = vltest::ReadFile(optsPath);
  const std::string olderConf = vltest::ReadFile(confPath);

  // Fill what is left.
  int fd = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(512, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "f", 1) > 0) {
  }
  close(fd);

  opt.Layout = 3;
  vl::StoreFixedText(conf.TimeCol, "Time");
  LogTail log;
  EXPECT_EQ(LoggerExportOpts(&opt, optsPath.c_str()), -1);
  EXPECT_EQ(LoggerExportConfig(&conf, confPath.c_str()), -1);
  EXPECT_EQ(vltest::ReadFile(optsPath), olderOpts);
  EXPECT_EQ(vltest::ReadFile(confPath), olderConf);
  EXPECT_EQ(log.count("Unable to create datalogger options file: '" + optsPath + "'"), 1u);
  EXPECT_EQ(log.count("Unable to create datalogger configuration profile: '" + confPath + "'"), 1u);
  EXPECT_EQ(FolderEntries(disk), (std::vector<std::string>{"conf", "filler", "opts"}));
}

}  // namespace
