// Fuzzes the leaderboard file reader ("VLLB1") and checks what it accepts.
// Standings files are edited by hand and passed around between teams, so
// the reader meets any text; what it accepts is drawn and saved again, so:
// - a read record has its 25 rows, and every car number and name ends
//   with a zero inside its field and holds no control character;
// - a failed read leaves the record as it was, and what a read accepts
//   saves and reads back, without a problem, as the same record byte for
//   byte (settings_round_trip.h): numbers are written whole, and a text
//   the reader would trim or unquote is written quoted.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/leader_options.h"
#include "engine/leaderboard/leader_files.h"
#include "fuzz/fuzz_engine.h"
#include "fuzz/settings_round_trip.h"

namespace {

constexpr const char* kTarget = "leader_import_fuzz";

struct LeaderFile {
  using Record = vl::LeaderOptions;
  static constexpr const char* kName = kTarget;
  static constexpr bool kExact = true;
  static int Read(Record* record, std::string_view text, const char* name) {
    return vl::LeaderReadText(record, text, name);
  }
  static void Write(vl::TextSink& sink, const Record& record) { vl::LeaderWriteText(sink, record); }
  static bool SameTexts(const Record&, const Record&) { return true; }  // compared whole
};

// A text ends with a zero inside its field and is all printable.
template <size_t N>
bool CleanText(const char (&field)[N]) {
  const size_t length = strnlen(field, N);
  if (length == N) return false;
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

void CheckReadRecord(std::string_view input) {
  vl::LeaderOptions record;
  std::memset(&record, 0xA5, sizeof record);
  const int code = vl::LeaderReadText(&record, input, "fuzz");
  if (code != 0 && code != -99) return;  // the round trip checks the rest
  const char* fault = nullptr;
  if (record.Size != vl::kLeaderOptionsSize || record.Rows != vl::kLeaderMaxRows)
    fault = "a read record lost its size or its 25 rows";
  for (int p = 0; p < vl::kLeaderMaxRows && !fault; ++p)
    if (!CleanText(record.Num[p]) || !CleanText(record.Name[p]))
      fault = "a read text runs to its field's end or holds a control character";
  if (fault) vlfuzz::SettingsFailure(kTarget, fault, input, {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlfuzz::InstallEngineContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckReadRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  vlfuzz::CheckSettingsRoundTrip<LeaderFile>(data, size);
  return 0;
}
