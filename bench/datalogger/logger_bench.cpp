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
#include <vector>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_prepare.h"
#include "engine/datalogger/logger_times.h"
#include "engine/render/overlay/logger_render.h"
#include "engine/render/overlay/logger_shapes.h"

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

// The G cloud drawn as one mark per row, the way a mark is drawn for a
// frame, against the prepare that draws each distinct point once: the
// prepare's time with the per-row cloud is the prepare without a cloud plus
// the per-row marks. Both clouds must leave the same pixels.
void ReportCloud(vl::LoggerData& data) {
  const vl::LoggerTable& t = data.table;
  vl::LoggerOptDefaults(data.opt);
  data.opt.DrawMap = 0xBF;
  // The axes, drawn after the cloud, take the cloud's colour, so that the
  // order does not matter when the pictures are compared.
  data.opt.GAxisColor = data.opt.GRangeColor;
  data.opt.DrawGForce = 0x01;  // no cloud
  auto start = Clock::now();
  vl::LoggerRenderPrepare(data);
  const double withoutMs = SecondsSince(start) * 1e3;
  std::vector<uint8_t> perRow = data.background;

  data.opt.DrawGForce = 0x11;
  start = Clock::now();
  vl::LoggerRenderPrepare(data);
  const double distinctMs = SecondsSince(start) * 1e3;

  const vl::OverlayPicture picture{perRow.data(), vl::kLoggerWidth, vl::kLoggerHeight};
  const vl::LoggerPoint at = data.elements.layout.gForce;
  start = Clock::now();
  for (uint32_t row = data.derived.pathFirst; row <= uint32_t(data.rangeEnd) && row < t.rowCount; ++row)
    vl::LoggerGMark(picture, data.opt.GRangeColor, at.x, at.y, vl::ChannelValue(t, vl::kXgCol, row),
                    vl::ChannelValue(t, vl::kYgCol, row), data.elements.gForce, t.xgRange, t.ygRange);
  const double perRowMarksMs = SecondsSince(start) * 1e3;
  size_t differing = 0;
  for (size_t i = 0; i < perRow.size(); i += 4)
    differing += std::memcmp(&perRow[i], &data.background[i], 4) != 0;
  std::printf("G cloud over %u rows: prepare %.1f ms with one mark per distinct point, %.1f ms with "
              "one per row (%.1f ms without a cloud + %.1f ms of marks): %.0fx; pixels differing: %zu\n",
              t.rowCount, distinctMs, withoutMs + perRowMarksMs, withoutMs, perRowMarksMs,
              (withoutMs + perRowMarksMs) / distinctMs, differing);
}

// The prepare and the frames after it, with every element on: in a dial
// layout and a number layout, and with each style of the aux gauge pair.
void ReportDrawCase(vl::LoggerData& data, const char* what, int layout, uint8_t aux12) {
  vl::LoggerOptDefaults(data.opt);
  data.opt.Layout = uint8_t(layout);
  data.opt.DrawMap = 0xBF;     // map, best lap path off, marker, ghost, counter, timer, altitude
  data.opt.DrawGForce = 0x11;  // with the cloud of every row
  data.opt.DrawAux12 = aux12;
  data.opt.DrawAuxGauge3 = data.opt.DrawAuxGauge4 = aux12 ? 0x01 : 0;
  auto start = Clock::now();
  vl::LoggerRenderPrepare(data);
  const double prepareMs = SecondsSince(start) * 1e3;
  std::mt19937 random(9);
  const int frames = 3000;
  start = Clock::now();
  for (int i = 0; i < frames; ++i) vl::LoggerRenderDraw(data, uint32_t(random() % data.table.rowCount));
  const double frameUs = SecondsSince(start) * 1e6 / frames;
  const vl::LoggerElements& e = data.elements;
  std::printf("overlay, layout %d%s: prepare %.1f ms, draw %.1f us per frame  [shown: map %02X G %02X "
              "speed %02X rpm %02X gear %02X aux %02X %02X %02X]\n",
              layout, what, prepareMs, frameUs, e.map, e.gForce, e.speed, e.rpm, e.gear, e.aux12,
              e.aux3, e.aux4);
}

int ReportDraw(const char* path) {
  auto data = std::make_unique<vl::LoggerData>();
  if (!Import(path, &data->table)) return 1;
  vl::BuildLoggerTimeIndex(data->table, &data->times);
  data->background.assign(vl::kLoggerPictureBytes, 0);
  data->frame.assign(vl::kLoggerPictureBytes, 0);
  data->rangeStart = 0;
  data->rangeEnd = int32_t(data->table.rowCount - 1);
  ReportDrawCase(*data, "", 6, 0);
  ReportDrawCase(*data, "", 0, 0);
  // Four sensor columns as the aux gauges, their limits found from the data.
  vl::LoggerTable& t = data->table;
  for (int aux = 0; aux < 4; ++aux) {
    t.channel[vl::kAux1Col + aux] = uint8_t(11 + aux);
    t.auxMin[aux] = t.auxMax[aux] = -9999999;
    const char label[] = {'A', 'U', 'X', char('1' + aux), '\0'};
    std::memcpy(t.auxLabel[aux], label, sizeof label);
  }
  if (t.columnCount > 14) {
    ReportDrawCase(*data, ", aux bars", 6, 0x01);
    ReportDrawCase(*data, ", aux half dials", 6, 0x41);
    ReportDrawCase(*data, ", aux twin dials", 6, 0x81);
  }
  ReportCloud(*data);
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
