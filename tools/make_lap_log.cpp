// Writes the demo's synthetic lap log (see lap_log/lap_log.h) and says when
// each lap begins, so that the demo can show a lap change:
//
//   make_lap_log [--laps N] OUT.csv
//   -> lap 1 starts at 0.00 s
//      lap 2 starts at 31.42 s ...
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/lap_log/lap_log.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: make_lap_log [--laps 1-20] OUT.csv\n");
  return 2;
}

bool WriteAll(const char* path, const std::string& text) {
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  laplog::LapLogPlan plan;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--laps") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long laps = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || laps < 1 || laps > 20) return Usage();
      plan.laps = int(laps);
    } else if (!path && argv[i][0] != '-') {
      path = argv[i];
    } else {
      return Usage();
    }
  }
  if (!path) return Usage();

  const laplog::LapLog log = laplog::MakeLapLog(plan);
  if (!WriteAll(path, laplog::LapLogCsv(log))) {
    std::fprintf(stderr, "make_lap_log: cannot write %s: %s\n", path, std::strerror(errno));
    std::remove(path);
    return 1;
  }
  for (size_t lap = 0; lap < log.lapStarts.size(); ++lap)
    std::printf("lap %zu starts at %.2f s\n", lap + 1, log.lapStarts[lap]);
  std::printf("the log ends at %.2f s\n", log.samples.empty() ? 0.0 : log.samples.back().time);
  return 0;
}
