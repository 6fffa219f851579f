// The check both settings-file targets run. A user edits these files by
// hand and shares them, so the reader meets any text; whatever it accepts
// must survive being saved and opened again, since the options dialog saves
// what it read:
// - a failed read (not this file, another version) leaves the record as it
//   was, byte for byte;
// - the writer's text of an accepted record is read back without a line
//   ignored;
// - reading it back gives the record the writer saw, byte for byte, where
//   the text holds every field exactly (Exact), or else once the first save
//   has rounded the numbers to the digits the file keeps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/platform/text_sink.h"

namespace vlfuzz {

[[noreturn]] inline void SettingsFailure(const char* target, const char* what,
                                         std::string_view input, std::string_view written) {
  std::fprintf(stderr, "%s: %s\n--- input (%zu bytes)\n%.*s\n--- written\n%.*s\n---\n", target,
               what, input.size(), int(input.size()), input.data(), int(written.size()),
               written.data());
  std::abort();
}

// Traits: Read(record, text, name), Write(sink, record), a Name, whether
// the text keeps every field exactly (Exact), and SameTexts(a, b) for the
// text fields, which a save must keep even when it rounds numbers.
template <typename Traits>
void CheckSettingsRoundTrip(const uint8_t* data, size_t size) {
  using Record = typename Traits::Record;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // A pattern no read would leave: any byte a failed read touched shows.
  Record record;
  std::memset(&record, 0xA5, sizeof record);
  Record untouched;
  std::memcpy(&untouched, &record, sizeof record);
  const int code = Traits::Read(&record, input, "fuzz");
  if (code == -3 || code == -4) {
    if (std::memcmp(&record, &untouched, sizeof record) != 0)
      SettingsFailure(Traits::kName, "a refused text changed the record", input, {});
    return;
  }
  if (code != 0 && code != -99)
    SettingsFailure(Traits::kName, "the read returned a code it does not document", input, {});

  auto save = [&](const Record& saved, std::string* text) {
    vl::StringSink sink;
    Traits::Write(sink, saved);
    if (sink.failed()) SettingsFailure(Traits::kName, "writing to memory failed", input, {});
    *text = sink.text();
  };
  auto reopen = [&](const std::string& text, Record* read) {
    std::memset(read, 0x5A, sizeof *read);
    if (Traits::Read(read, text, "fuzz-saved") != 0)
      SettingsFailure(Traits::kName, "the saved text does not read back cleanly", input, text);
  };

  std::string first;
  save(record, &first);
  Record reread;
  reopen(first, &reread);
  if (!Traits::SameTexts(record, reread))
    SettingsFailure(Traits::kName, "a saved text field read back differently", input, first);
  if (Traits::kExact) {
    if (std::memcmp(&record, &reread, sizeof record) != 0)
      SettingsFailure(Traits::kName, "the saved record read back differently", input, first);
    return;
  }
  // The first save rounds numbers to the file's digits; from then on a
  // save and a read must change nothing.
  std::string second;
  save(reread, &second);
  Record again;
  reopen(second, &again);
  if (std::memcmp(&reread, &again, sizeof reread) != 0)
    SettingsFailure(Traits::kName, "a saved record changed on its second save", input, second);
}

}  // namespace vlfuzz
