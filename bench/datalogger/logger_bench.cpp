// The datalogger's hot paths on a long log:
//   vl_logger_bench make FILE [rows] [columns]   writes a 100 Hz log
//   vl_logger_bench import FILE                  one import: seconds, peak memory
//   vl_logger_bench lookup FILE                  ns per sample lookup, fast and walked
//   vl_logger_bench prepare FILE                 ms per prepare of the data steps
//   vl_logger_bench draw FILE                    the overlay: ms per prepare, us per frame
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_prepare.h"
#include "engine/datalogger/logger_times.h"
#include "engine/render/overlay/logger_render.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A track day at 100 Hz: laps of an oval of about 90 s, with the channels a
// GPS data logger writes, padded with numbered sensor columns.
int Make(const char* path, long rows, int columns) {
  FILE* out = std::fopen(path, "w");
  if (!out) return 1;
  static const char* kNames[] = {"Time", "Latitude", "Longitude", "Altitude (m)", "Speed (mph)",
                                 "RPM", "Gear", "Lap", "XGs", "YGs", "Accuracy"};
  const int named = int(std::size(kNames));
  for (int c = 0; c < columns; ++c) {
    if (c) std::fputc(',', out);
    if (c < named)
      std::fputs(kNames[c], out);
    else
      std::fprintf(out, "Sensor %d", c);
  }
  std::fputc('\n', out);
  std::mt19937 random(7);
  for (long i = 0; i < rows; ++i) {
    const double t = i / 100.0;
    const double a = 2 * M_PI * t / 90.0;
    std::fprintf(out, "%.2f,%.7f,%.7f,%.1f,%.2f,%d,%d,%ld,%.3f,%.3f,%.1f", t,
                 52.07 + 0.004 * std::sin(a), -1.01 + 0.006 * std::cos(a), 150 + 5 * std::sin(a),
                 60 + 25 * std::sin(3 * a), 4000 + int(random() % 3500), 2 + int(i / 700 % 4),
                 1 + long(t / 90), 0.4 * std::sin(5 * a), 1.1 * std::cos(4 * a),
                 2.0 + (random() % 30) / 10.0);
    for (int c = named; c < columns; ++c)
      std::fprintf(out, ",%.3f", (random() % 100000) / 100.0);
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

bool Import(const char* path, vl::LoggerTable* table) {
  vl::LoggerReadOptions options;
  options.quiet = true;
  return vl::LoggerFileRead(path, table, options) == 0;
}

int ReportImport(const char* path) {
  const long before = PeakKilobytes();
  vl::LoggerTable table;
  const auto start = Clock::now();
  if (!Import(path, &table)) return 1;
  const double seconds = SecondsSince(start);
  const double tableMb = double(table.rowCount) * table.columnCount * 8 / 1e6;
  const double grownMb = double(PeakKilobytes() - before) * 1024 / 1e6;
  std::printf("import: %.3f s  rows %u  columns %u  value table %.1f MB  peak grew %.1f MB (%.1f%% over the table)\n",
              seconds, table.rowCount, table.columnCount, tableMb, grownMb,
              100.0 * (grownMb - tableMb) / tableMb);
  return 0;
}

int ReportLookup(const char* path) {
  auto data = std::make_unique<vl::LoggerData>();
  if (!Import(path, &data->table)) return 1;
  vl::BuildLoggerTimeIndex(data->table, &data->times);
  const vl::LoggerTable& t = data->table;
  std::mt19937 random(3);
  std::uniform_real_distribution<float> when(0, t.duration);
  const uint32_t last = t.rowCount - 1;
  uint64_t check = 0;
  const int fast = 2000000;
  auto start = Clock::now();
  for (int i = 0; i < fast; ++i) check += vl::LoggerSampleAtTime(t, data->times, when(random), 0, last);
  const double fastNs = SecondsSince(start) * 1e9 / fast;
  const int walked = 400;
  start = Clock::now();
  for (int i = 0; i < walked; ++i) check += vl::LoggerSampleAtTimeWalk(t, when(random), 0, last);
  const double walkNs = SecondsSince(start) * 1e9 / walked;
  std::printf("lookup over %u rows: %.1f ns fast, %.0f ns walked (%.0fx)  [%" PRIu64 "]\n",
              t.rowCount, fastNs, walkNs, walkNs / fastNs, check % 10);
  return 0;
}

int ReportPrepare(const char* path) {
  auto data = std::make_unique<vl::LoggerData>();
  if (!Import(path, &data->table)) return 1;
  vl::LoggerOptDefaults(data->opt);
  vl::BuildLoggerTimeIndex(data->table, &data->times);
  const uint32_t last = data->table.rowCount - 1;
  vl::LoggerDataSwitches switches;
  switches.drawMap = 0x01 | 0x08 | 0x20;  // map, ghost, lap timer
  const vl::LoggerMapBox box{5, 310, 150, 82};
  auto run = [&](const char* what) {
    const int runs = 5;
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) vl::LoggerPrepareData(*data, switches, box, 0, last);
    std::printf("prepare (%s): %.1f ms  laps %u  best lap rows %u-%u\n", what,
                SecondsSince(start) * 1e3 / runs, data->derived.lapCount,
                data->derived.bestLapFirst, data->derived.bestLapLast);
  };
  run("lap column");
  data->table.lapMarkerTime = 30.0f;  // start/finish crossings instead
  data->table.channel[vl::kLapCol] = vl::kNoColumn;
  run("start/finish");
  return 0;
}

// Every element on, in a dial layout and a number layout: the prepare
// (with the G cloud and the altitude colouring) and the frames after it.
int ReportDraw(const char* path) {
  auto data = std::make_unique<vl::LoggerData>();
  if (!Import(path, &data->table)) return 1;
  vl::BuildLoggerTimeIndex(data->table, &data->times);
  data->background.assign(vl::kLoggerPictureBytes, 0);
  data->frame.assign(vl::kLoggerPictureBytes, 0);
  data->rangeStart = 0;
  data->rangeEnd = int32_t(data->table.rowCount - 1);
  for (int layout : {6, 0}) {
    vl::LoggerOptDefaults(data->opt);
    data->opt.Layout = uint8_t(layout);
    data->opt.DrawMap = 0xBF;     // map, best lap path off, marker, ghost, counter, timer, altitude
    data->opt.DrawGForce = 0x11;  // with the cloud of every row
    auto start = Clock::now();
    vl::LoggerRenderPrepare(*data);
    const double prepareMs = SecondsSince(start) * 1e3;
    std::mt19937 random(9);
    const int frames = 3000;
    start = Clock::now();
    for (int i = 0; i < frames; ++i)
      vl::LoggerRenderDraw(*data, uint32_t(random() % data->table.rowCount));
    const double frameUs = SecondsSince(start) * 1e6 / frames;
    std::printf("overlay, layout %d: prepare %.1f ms, draw %.1f us per frame\n", layout, prepareMs,
                frameUs);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s make|import|lookup|prepare|draw FILE [rows] [columns]\n",
                 argv[0]);
    return 2;
  }
  const std::string what = argv[1];
  if (what == "make")
    return Make(argv[2], argc > 3 ? std::atol(argv[3]) : 360000, argc > 4 ? std::atoi(argv[4]) : 30);
  if (what == "import") return ReportImport(argv[2]);
  if (what == "lookup") return ReportLookup(argv[2]);
  if (what == "prepare") return ReportPrepare(argv[2]);
  if (what == "draw") return ReportDraw(argv[2]);
  return 2;
}
