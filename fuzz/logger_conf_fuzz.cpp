// Fuzzes the datalogger configuration profile reader ("VLLC1") and checks
// that what it accepts saves and reads back. Column names and labels are
// written escaped and must come back as they were; the numbers are written
// with fixed decimals, so they must be stable from the first save on.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_files.h"
#include "fuzz/fuzz_engine.h"
#include "fuzz/settings_round_trip.h"

namespace {

// A fixed-width field's text: up to its first zero byte or its width.
std::string_view FieldText(const char* field, size_t width) {
  return std::string_view(field, strnlen(field, width));
}

struct ConfFile {
  using Record = vl::LoggerConf;
  static constexpr const char* kName = "logger_conf_fuzz";
  static constexpr bool kExact = false;
  static int Read(Record* record, std::string_view text, const char* name) {
    return vl::LoggerReadConfText(record, text, name);
  }
  static void Write(vl::TextSink& sink, const Record& record) {
    vl::LoggerWriteConfText(sink, record);
  }
  static bool SameTexts(const Record& a, const Record& b) {
    const char* const fieldsA[] = {a.TimeCol, a.MapXCol, a.MapYCol,  a.MapZCol, a.GpsAccCol,
                                   a.XgCol,   a.YgCol,   a.SpeedCol, a.LapCol,  a.RpmCol,
                                   a.GearCol, a.Aux1Col, a.Aux2Col,  a.Aux3Col, a.Aux4Col};
    const char* const fieldsB[] = {b.TimeCol, b.MapXCol, b.MapYCol,  b.MapZCol, b.GpsAccCol,
                                   b.XgCol,   b.YgCol,   b.SpeedCol, b.LapCol,  b.RpmCol,
                                   b.GearCol, b.Aux1Col, b.Aux2Col,  b.Aux3Col, b.Aux4Col};
    for (size_t i = 0; i < sizeof fieldsA / sizeof fieldsA[0]; ++i)
      if (FieldText(fieldsA[i], sizeof a.TimeCol) != FieldText(fieldsB[i], sizeof b.TimeCol))
        return false;
    const char* const labelsA[] = {a.Aux1Label, a.Aux2Label, a.Aux3Label, a.Aux4Label};
    const char* const labelsB[] = {b.Aux1Label, b.Aux2Label, b.Aux3Label, b.Aux4Label};
    for (size_t i = 0; i < 4; ++i)
      if (FieldText(labelsA[i], sizeof a.Aux1Label) != FieldText(labelsB[i], sizeof b.Aux1Label))
        return false;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlfuzz::InstallEngineContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlfuzz::CheckSettingsRoundTrip<ConfFile>(data, size);
  return 0;
}
