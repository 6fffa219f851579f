// Fuzzes the datalogger import over a memory buffer: the separator guess,
// the signature and heading pass, the table search, the unit rows and the
// value pass, then what an opened source does with the table: the channel
// assignment, the time index and its lookups, and the data steps of a
// prepare. Logs come from any web page or forum, so none of this may
// crash, leak or run away on a hostile file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_prepare.h"
#include "engine/datalogger/logger_times.h"
#include "fuzz/fuzz_engine.h"

namespace {

// The largest value table an input may ask for: more than any real session
// log, far less than the run's memory limit, so that a short file claiming
// millions of wide rows is refused (-6) instead of ending the run.
constexpr uint64_t kMaxTableBytes = uint64_t(256) << 20;
// The walk and the prepare pass over every row many times: bigger tables
// only slow the run without reaching other code.
constexpr uint32_t kMaxCheckedRows = 20000;
// Rows spread over the table whose times become lookup targets.
constexpr uint32_t kTargetRows = 8;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "logger_import_fuzz: %s\n", what);
  std::abort();
}

bool IsReadCode(int code) {
  switch (code) {
    case vl::kLoggerReadOk:
    case vl::kLoggerCannotOpen:
    case vl::kLoggerIncompatibleFormat:
    case vl::kLoggerNoTable:
    case vl::kLoggerNoDataRows:
    case vl::kLoggerNoMemory:
      return true;
    default:
      return false;
  }
}

// What a read promises about the table it fills.
void CheckTable(int code, const vl::LoggerTable& table) {
  Require(IsReadCode(code), "the read returned a code it does not document");
  if (code != vl::kLoggerReadOk) {
    Require(table.rowCount == 0 && table.columnCount == 0 && !table.values,
            "a failed read left a table behind");
    return;
  }
  Require(table.rowCount > 0, "a read succeeded without a row");
  Require(table.columnCount > 0 && table.columnCount <= vl::kLoggerMaxColumns,
          "a read succeeded with a column count out of range");
  Require(table.values != nullptr, "a read succeeded without values");
  // Every cell once: a table smaller than rows x columns shows up here.
  volatile double sum = 0;
  const size_t cells = size_t(table.rowCount) * table.columnCount;
  for (size_t i = 0; i < cells; ++i) sum = sum + table.values[i];
}

// What the channel assignment decides, compared byte for byte (a NaN
// duration equals itself).
struct Assignment {
  uint8_t channel[vl::kLoggerChannels];
  float duration;
  float timeScale;
};

Assignment AssignmentOf(const vl::LoggerTable& table) {
  Assignment a;
  std::memset(&a, 0, sizeof a);
  std::memcpy(a.channel, table.channel, sizeof a.channel);
  a.duration = table.duration;
  a.timeScale = table.timeScale;
  return a;
}

// The seconds the lookups are asked for: before the log, its start, its
// end and past it, and the times of rows spread over it with a little on
// either side (the lookup rounds to hundredths).
std::vector<float> LookupTargets(const vl::LoggerTable& table) {
  std::vector<float> targets = {
      -1.0f, 0.0f, 0.004f, table.duration / 3, table.duration, table.duration + 1};
  const uint32_t step = table.rowCount / kTargetRows + 1;
  for (uint32_t row = 0; row < table.rowCount; row += step) {
    const float at = float(vl::LoggerRowHundredths(table, row)) / 100.0f;
    targets.insert(targets.end(), {at, at - 0.005f, at + 0.005f, at + 0.01f});
  }
  return targets;
}

// The fast lookup (binary search or max tree) against the walk from the
// window's first row, over windows that start at 0 (the search) and later
// (the tree, when the times step back).
void CheckLookups(const vl::LoggerTable& table) {
  vl::LoggerTimeIndex index;
  Require(vl::BuildLoggerTimeIndex(table, &index), "the time index could not be built");
  const uint32_t last = table.rowCount - 1;
  const uint32_t windows[][2] = {{0, last},
                                 {last / 4, last - last / 4},
                                 {last / 2, last / 2},
                                 {last, last},
                                 {1 % table.rowCount, last}};
  for (float target : LookupTargets(table)) {
    for (const auto& window : windows) {
      const uint32_t fast = vl::LoggerSampleAtTime(table, index, target, window[0], window[1]);
      const uint32_t walk = vl::LoggerSampleAtTimeWalk(table, target, window[0], window[1]);
      if (fast != walk) {
        std::fprintf(stderr, "lookup at %.9g in rows %u-%u: %u, the walk gives %u\n",
                     double(target), window[0], window[1], fast, walk);
        Require(false, "the fast lookup and the walk disagree");
      }
      Require(fast >= window[0] && fast <= window[1], "a lookup left its window");
    }
  }
}

// A configuration as a user sets one on the import's columns: every
// channel named by a column, shifted by `shift` so that any column can
// become the time, the position or an aux gauge; a time unit, limits for
// two of the aux gauges (the other two find their own), and a start/finish
// time inside the log, which makes the laps come from crossing that point.
void Configure(const vl::LoggerTable& table, size_t shift, vl::LoggerConf* conf) {
  vl::LoggerConfDefaults(*conf);
  char* const names[vl::kLoggerChannels] = {
      conf->TimeCol, conf->MapYCol, conf->MapXCol,  conf->MapZCol, conf->GpsAccCol,
      conf->XgCol,   conf->YgCol,   conf->SpeedCol, conf->LapCol,  conf->RpmCol,
      conf->GearCol, conf->Aux1Col, conf->Aux2Col,  conf->Aux3Col, conf->Aux4Col};
  for (size_t channel = 0; channel < vl::kLoggerChannels; ++channel) {
    const char* column = table.columnNames[(channel + shift) % table.columnCount];
    std::memcpy(names[channel], column, strnlen(column, vl::kLoggerNameBytes));
  }
  const float timeScales[] = {1.0f, 1000.0f, 0.01f, 0.0f};
  conf->TimeScale = timeScales[shift % 4];
  conf->SpeedConv = 0.621371f;
  conf->Aux1Min = -40;
  conf->Aux1Max = 150;
  conf->Aux3Min = 1e30f;
  conf->Aux3Max = -1e30f;
  std::memcpy(conf->Aux1Label, "Oil T", 5);
  conf->LapMarkerTime = table.duration / 2;
}

// The data steps as an overlay's prepare runs them, with every element on
// and both mirrors, over the whole log and over its middle; then again
// after a configuration reassigned the channels, as the front end's
// configuration dialog does to an open source.
void Prepare(vl::LoggerTable&& table, size_t shift) {
  auto data = std::make_unique<vl::LoggerData>();
  std::lock_guard<std::mutex> lock(data->lock);
  data->table = std::move(table);
  vl::LoggerOptDefaults(data->opt);
  vl::LoggerDataSwitches switches;
  switches.drawMap = 0xFF;
  switches.drawMap2 = 0x03;
  const vl::LoggerMapBox box{5, 310, 150, 82};
  const uint32_t last = data->table.rowCount - 1;
  auto prepare = [&] {
    vl::BuildLoggerTimeIndex(data->table, &data->times);
    vl::LoggerPrepareData(*data, switches, box, 0, last);
    vl::LoggerPrepareData(*data, switches, box, last / 3, last - last / 3);
    for (uint32_t row = 0; row <= last; row += last / kTargetRows + 1) {
      int x = 0, y = 0;
      vl::LoggerMapPosition(*data, row, &x, &y);
      (void)vl::LoggerPassesGpsFilter(*data, row);
    }
  };
  prepare();

  Configure(data->table, shift, &data->conf);
  vl::LoggerAssignColumns(&data->table, &data->conf, true);
  CheckLookups(data->table);
  prepare();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlfuzz::InstallEngineContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vl::LoggerReadOptions options;
  options.quiet = true;
  options.maxTableBytes = kMaxTableBytes;
  vl::LoggerTable table;
  const int code = vl::LoggerReadBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                       "fuzz", &table, options);
  CheckTable(code, table);
  if (code != vl::kLoggerReadOk || table.rowCount > kMaxCheckedRows) return 0;

  // A source assigns again whenever its configuration changes; with none,
  // the second assignment must land exactly where the import's did.
  const Assignment imported = AssignmentOf(table);
  vl::LoggerAssignColumns(&table, nullptr, true);
  const Assignment again = AssignmentOf(table);
  Require(std::memcmp(&imported, &again, sizeof imported) == 0,
          "assigning the columns again changed the channels or the timing");
  CheckLookups(table);
  Prepare(std::move(table), size);
  return 0;
}
