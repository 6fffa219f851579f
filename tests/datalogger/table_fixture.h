// Logger records made straight from columns and rows, for the tests of
// what a prepare derives: no text to parse, so each case shows its data.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_times.h"

namespace loggertest {

// A record holding `names` as its columns and `rows` as its values, with
// the channels assigned from the names (and conf, when given) and the
// display options at their defaults.
inline std::unique_ptr<vl::LoggerData> MakeRecord(const std::vector<std::string>& names,
                                                  const std::vector<std::vector<double>>& rows,
                                                  const vl::LoggerConf* conf = nullptr,
                                                  float sampleRate = 0) {
  auto data = std::make_unique<vl::LoggerData>();
  vl::LoggerTable& t = data->table;
  t.columnCount = uint32_t(names.size());
  for (size_t c = 0; c < names.size(); ++c)
    std::strncpy(t.columnNames[c], names[c].c_str(), vl::kLoggerNameBytes - 1);
  t.rowCount = uint32_t(rows.size());
  t.values.reset(static_cast<double*>(std::calloc(rows.size() * names.size() + 1, sizeof(double))));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < names.size() && c < rows[r].size(); ++c)
      t.values[r * names.size() + c] = rows[r][c];
  t.sampleRate = sampleRate;
  vl::LoggerOptDefaults(data->opt);
  if (conf) data->conf = *conf;
  vl::LoggerAssignColumns(&t, conf, true);
  vl::BuildLoggerTimeIndex(t, &data->times);
  return data;
}

}  // namespace loggertest
