// Fuzzes the project file reader over memory, as a whole load and as an
// import of the display positions. Media names saved relative to the
// project are left as they are, so no name from the input is ever opened.
// Whatever the bytes, the reader must return one of its codes and leave
// tables within their capacity with every name ending inside its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/core/model_tables.h"
#include "engine/core/project_reader.h"
#include "engine/platform/byte_io.h"
#include "fuzz/fuzz_engine.h"

namespace {

vl::ModelTables& Tables() {
  static std::unique_ptr<vl::ModelTables> tables = std::make_unique<vl::ModelTables>();
  return *tables;
}

template <size_t N>
void CheckTerminated(const char (&text)[N]) {
  if (!std::memchr(text, 0, N)) std::abort();
}

void CheckTables(const vl::ModelTables& m, int code) {
  if (code > 0 || (code < vl::kProjectShortSettings && code != vl::kProjectUnknownVersion &&
                   code != vl::kProjectNewerFormat))
    std::abort();
  if (m.positionCount < 0 || m.positionCount > vl::kMaxPositions || m.sourceCount < 0 ||
      m.sourceCount > vl::kMaxSources || m.eventCount < 0 || m.eventCount > vl::kMaxEvents)
    std::abort();
  for (int i = 0; i < m.positionCount; ++i) CheckTerminated(m.positions[i].name);
  for (int i = 0; i < m.sourceCount; ++i) {
    CheckTerminated(m.sourceInfo[i].name);
    CheckTerminated(m.sourceInfo[i].fileName);
  }
  for (int e = 0; e < m.eventCount; ++e) {
    const vl::EventRecord& event = m.events[e];
    CheckTerminated(event.name);
    if (event.actionCount > vl::kMaxActions) std::abort();
    for (int a = 0; a < event.actionCount; ++a) CheckTerminated(event.actions[a].name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlfuzz::InstallEngineContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool positionsOnly : {false, true}) {
    vl::ModelTables& tables = Tables();
    tables.positionCount = tables.sourceCount = tables.eventCount = 0;
    vl::MemoryByteSource source(bytes);
    vl::ProjectReadOptions options;
    options.positionsOnly = positionsOnly;
    int release = 0;
    const int code = vl::ReadProject(source, tables, options, &release);
    CheckTables(tables, code);
  }
  return 0;
}
