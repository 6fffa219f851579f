// Fuzzes the datalogger options file reader ("VLLO1") and checks that
// what it accepts saves and reads back unchanged. Every option is a whole
// number, which the file writes in full, so the first save already gives
// back the same record.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_files.h"
#include "fuzz/fuzz_engine.h"
#include "fuzz/settings_round_trip.h"

namespace {

struct OptsFile {
  using Record = vl::LoggerOpt;
  static constexpr const char* kName = "logger_opts_fuzz";
  static constexpr bool kExact = true;
  static int Read(Record* record, std::string_view text, const char* name) {
    return vl::LoggerReadOptsText(record, text, name);
  }
  static void Write(vl::TextSink& sink, const Record& record) {
    vl::LoggerWriteOptsText(sink, record);
  }
  static bool SameTexts(const Record&, const Record&) { return true; }  // no text fields
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlfuzz::InstallEngineContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlfuzz::CheckSettingsRoundTrip<OptsFile>(data, size);
  return 0;
}
