// Checks the import tests share: a quiet read from memory, the channels a
// table assigned against a list of expected columns, and a table of cases
// that covers every fixture of a list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "tests/datalogger/import_fixtures.h"

namespace importtest {

inline vl::LoggerReadOptions Quiet() {
  vl::LoggerReadOptions options;
  options.quiet = true;
  return options;
}

inline int ImportQuietly(const std::string& bytes, vl::LoggerTable* table,
                         const char* name = "import-test.csv") {
  return vl::LoggerReadBytes(bytes, name, table, Quiet());
}

struct ChannelAt {
  vl::LoggerChannel channel;
  uint8_t column;
};

// Every channel has the listed column; channels not listed have none.
inline void ExpectChannels(const vl::LoggerTable& t, const std::vector<ChannelAt>& channels) {
  for (int ch = 0; ch < vl::kLoggerChannels; ++ch) {
    uint8_t expected = vl::kNoColumn;
    for (const ChannelAt& want : channels)
      if (want.channel == ch) expected = want.column;
    EXPECT_EQ(int(t.channel[ch]), int(expected)) << "channel " << ch;
  }
}

// Each fixture is named by one of the cases (which have a `fixture` name).
template <typename Cases>
void ExpectEveryFixtureHasACase(const std::vector<Fixture>& fixtures, const Cases& cases) {
  for (const auto& [name, bytes] : fixtures) {
    bool found = false;
    for (const auto& c : cases) found = found || name == c.fixture;
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace importtest
