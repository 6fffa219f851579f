// Writes the starting inputs of the fuzz targets, one folder per target:
//
//   fuzz_seeds <folder>   ->  <folder>/logger_import_fuzz/<name>, ...
//
// The import's seeds are the logs of the import tests' table (every layout
// it recognises and every way it refuses a file), so a case added to that
// table is fuzzed as well. The settings files' seeds are the writer's own
// text of a few records, and hand-edited files such as users send. The
// leaderboard reader's are the files of its tests' table and the writer's
// text of a few standings. The project reader's are small projects in
// each layout it reads.
// Each folder is emptied first: a case removed from the table stops being
// a seed.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/leader_options.h"
#include "engine/core/logger_records.h"
#include "engine/core/model_names.h"
#include "engine/datalogger/logger_files.h"
#include "engine/leaderboard/leader_files.h"
#include "engine/platform/text_sink.h"
#include "fuzz/fuzz_engine.h"
#include "tests/datalogger/import_fixtures.h"
#include "tests/leaderboard/leader_file_fixtures.h"
#include "tests/project/load_project_bytes.h"

namespace {

namespace fs = std::filesystem;
using Seed = std::pair<std::string, std::string>;
using importtest::LogBuilder;
using importtest::Num;

// Logs the table has no case of: a tab-separated engine log with a units
// row under its heading, and a quoted export with a key/value preamble.
std::vector<Seed> ExtraLogs() {
  std::vector<Seed> seeds;
  seeds.emplace_back("extra_tab_units_row",
                     LogBuilder('\t')
                         .Line({"Time", "RPM", "Speed", "Gear", "Water Temp"})
                         .Line({"s", "rpm", "km/h", "", "C"})
                         .Rows(25, [](int i) {
                           return LogBuilder::Fields{Num(i * 0.1, 1), std::to_string(3000 + 40 * i),
                                                     Num(60 + i * 0.5, 1),
                                                     std::to_string(2 + i / 10), "88.5"};
                         }));
  seeds.emplace_back(
      "extra_quoted_preamble",
      LogBuilder()
          .QuoteFields()
          .Key("Format", "MoTeC CSV File")
          .Key("Venue", "Sandown, VIC")
          .Key("Comment", "wet \"\" track")
          .Blank()
          .Line({"Time", "GPS Latitude", "GPS Longitude", "Ground Speed", "Lap Number"})
          .Line({"s", "deg", "deg", "km/h", ""})
          .Rows(15, [](int i) {
            return LogBuilder::Fields{Num(i * 0.05, 2), importtest::LatAt(i, -37.9),
                                      importtest::LonAt(i, 145.1), Num(120 + i, 1),
                                      std::to_string(1 + i / 8)};
          }));
  return seeds;
}

template <typename Record, typename Write>
std::string Saved(const Record& record, Write write) {
  vl::StringSink sink;
  write(sink, record);
  return sink.text();
}

std::vector<Seed> OptsSeeds() {
  auto write = [](vl::TextSink& sink, const vl::LoggerOpt& r) { vl::LoggerWriteOptsText(sink, r); };
  vl::LoggerOpt defaults;
  vl::LoggerOptDefaults(defaults);
  vl::LoggerOpt custom = defaults;
  custom.Layout = 255;
  custom.DrawMap = 0x6B;
  custom.DrawMap2 = 0x03;
  custom.MapColor = int32_t(0xFF00FF);
  custom.MainBgColor = -1;
  custom.LayoutMapSizeX = -40;
  custom.LayoutAux4Y = 2147483647;

  std::vector<Seed> seeds;
  seeds.emplace_back("defaults", Saved(defaults, write));
  seeds.emplace_back("custom_layout", Saved(custom, write));
  seeds.emplace_back("hand_edited",
                     "VLLO1\r\n"
                     "# edited by hand\r\n"
                     "  LoggerOpt.DrawMap = 0Fh  \r\n"
                     "LoggerOpt.Layout=12\r\n"
                     "loggeropt.mapcolor = 0x00FF00\r\n"
                     "LoggerOpt.MaxGpsError = 300\r\n"
                     "LoggerOpt.Unknown = 1\r\n"
                     "LoggerConf.TimeCol = Time\r\n"
                     "no equals sign here\r\n"
                     "LoggerOpt.LayoutSpeedX = -17\r\n");
  seeds.emplace_back("long_line", "VLLO1\nLoggerOpt.MapColor = " + std::string(300, '7') + "\n" +
                                      "LoggerOpt.DrawGear = 01h\n");
  seeds.emplace_back("version_2", "VLLO2\nLoggerOpt.DrawMap = 01h\n");
  seeds.emplace_back("profile_mark", "VLLC1\nLoggerConf.TimeCol = Time\n");
  return seeds;
}

std::vector<Seed> ConfSeeds() {
  auto write = [](vl::TextSink& sink, const vl::LoggerConf& r) {
    vl::LoggerWriteConfText(sink, r);
  };
  vl::LoggerConf defaults;
  vl::LoggerConfDefaults(defaults);
  vl::LoggerConf named = defaults;
  std::strncpy(named.TimeCol, "GPS Time", sizeof named.TimeCol);
  std::strncpy(named.MapYCol, "Lat\r\nitude", sizeof named.MapYCol);
  std::strncpy(named.MapXCol, "Longitude (100%)", sizeof named.MapXCol);
  std::strncpy(named.SpeedCol,
               "Geschwindigkeit \xC3\xBC"
               "ber Grund",
               sizeof named.SpeedCol);
  std::memset(named.Aux1Col, 'A', sizeof named.Aux1Col);  // full width, no zero
  std::strncpy(named.Aux1Label, "Oil\tT", sizeof named.Aux1Label);
  named.TimeScale = 1000;
  named.SpeedConv = 0.621371f;
  named.Aux1Min = -40.5f;
  named.Aux1Max = 150;
  named.LapMarkerTime = 12.345f;

  std::vector<Seed> seeds;
  seeds.emplace_back("defaults", Saved(defaults, write));
  seeds.emplace_back("named_columns", Saved(named, write));
  seeds.emplace_back("hand_edited",
                     "VLLC1\r\n"
                     "# Velmora Datalogger Configuration Profile\r\n"
                     "LoggerConf.TimeCol = \r\n"
                     "LoggerConf.SpeedCol = Speed%20kph\r\n"
                     "LoggerConf.SpeedConv = 0x1.3p-1\r\n"
                     "LoggerConf.XgRange = 1e400\r\n"
                     "LoggerConf.YgRange = nan\r\n"
                     "LoggerConf.Aux2Label = %E2%82%AC%E2%82%AC%E2%82%AC\r\n"
                     "LoggerConf.Nothing = 3\r\n"
                     "LoggerOpt.DrawMap = 1\r\n");
  seeds.emplace_back("long_line", "VLLC1\nLoggerConf.RpmCol = " + std::string(400, 'R') +
                                      "\nLoggerConf.GearCol = G\n");
  seeds.emplace_back("version_0", "VLLC0\nLoggerConf.TimeCol = Time\n");
  seeds.emplace_back("options_mark", "VLLO1\nLoggerOpt.DrawMap = 01h\n");
  return seeds;
}

std::vector<Seed> LeaderSeeds() {
  auto write = [](vl::TextSink& sink, const vl::LeaderOptions& r) { vl::LeaderWriteText(sink, r); };
  vl::LeaderOptions defaults;
  vl::LeaderResetOpts(&defaults);
  vl::LeaderOptions standings = defaults;
  standings.DisplayStart = 11;
  standings.ShowRank = 1;
  const char* names[] = {"Ann Lee", " Bo ", "\"Quoted\"", "J\xC3\xBCrgen", "Twenty characters!!!"};
  for (int p = 0; p < vl::kLeaderMaxRows; ++p) {
    standings.CarColor[p] = 0x0000FFu + uint32_t(p) * 0x0A0000u;
    vl::StoreFieldText(standings.Num[p], std::to_string(p * 37 % 1000));
    vl::StoreFieldText(standings.Name[p], names[p % 5]);
    standings.IconOpt[p] = uint8_t(p % 2);
  }
  vl::LeaderOptions few = standings;
  few.Rows = 3;

  std::vector<Seed> seeds = leadertest::LeaderFileFixtures();
  seeds.emplace_back("written_defaults", Saved(defaults, write));
  seeds.emplace_back("written_standings", Saved(standings, write));
  seeds.emplace_back("written_three_rows", Saved(few, write));
  return seeds;
}

// Projects as this release saves them, the older layouts, a newer
// release's larger records, and a file cut inside its first source.
std::vector<Seed> ProjectSeeds() {
  using loadtest::Layout;
  auto small = loadtest::SmallProject();
  auto layout = [](auto change) {
    Layout l;
    change(l);
    return l;
  };
  std::vector<Seed> seeds;
  seeds.emplace_back("saved", loadtest::Write(*small));
  seeds.emplace_back("zmq1", loadtest::Write(*small, layout([](Layout& l) { l.magic = "ZMQ1"; })));
  seeds.emplace_back("zmq2_old_release", loadtest::Write(*small, layout([](Layout& l) {
                                                           l.magic = "ZMQ2";
                                                           l.release = 20090101;
                                                         })));
  seeds.emplace_back("oldest_vlp1",
                     loadtest::Write(*small, layout([](Layout& l) { l.release = 20081115; })));
  seeds.emplace_back("newer_sizes", loadtest::Write(*small, layout([](Layout& l) {
                                                      l.release = 20991231;
                                                      l.positionSize += 16;
                                                      l.infoSize += 16;
                                                      l.paramsSize += 40;
                                                      l.actionSize += 40;
                                                    })));
  seeds.emplace_back("fewer_flags",
                     loadtest::Write(*small, layout([](Layout& l) { l.flagCount = 12; })));
  seeds.emplace_back("cut_in_source", loadtest::Write(*small).substr(0, 2000));
  return seeds;
}

bool WriteSeeds(const fs::path& folder, const std::vector<Seed>& seeds) {
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "fuzz_seeds: cannot make %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return false;
  }
  for (const Seed& seed : seeds) {
    std::ofstream out(folder / seed.first, std::ios::binary);
    out.write(seed.second.data(), std::streamsize(seed.second.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (folder / seed.first).c_str());
      return false;
    }
  }
  std::printf("fuzz_seeds: %zu seeds in %s\n", seeds.size(), folder.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  vlfuzz::InstallEngineContext();
  const fs::path root = argv[1];
  std::vector<Seed> logs = importtest::ImportTableFixtures();
  for (Seed& extra : ExtraLogs()) logs.push_back(std::move(extra));
  const bool ok = WriteSeeds(root / "logger_import_fuzz", logs) &&
                  WriteSeeds(root / "logger_opts_fuzz", OptsSeeds()) &&
                  WriteSeeds(root / "logger_conf_fuzz", ConfSeeds()) &&
                  WriteSeeds(root / "leader_import_fuzz", LeaderSeeds()) &&
                  WriteSeeds(root / "project_reader_fuzz", ProjectSeeds());
  return ok ? 0 : 1;
}
