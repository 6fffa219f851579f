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

// Writes under a temporary name beside path and renames it over path only
// when every byte is out, so that a failed run leaves what was there.
bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool closed = std::fclose(out) == 0;
  if (written && closed && std::rename(partial.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  std::remove(partial.c_str());
  errno = error;
  return false;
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
  if (!WriteWhole(path, laplog::LapLogCsv(log))) {
    std::fprintf(stderr, "make_lap_log: cannot write %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  for (size_t lap = 0; lap < log.lapStarts.size(); ++lap)
    std::printf("lap %zu starts at %.2f s\n", lap + 1, log.lapStarts[lap]);
  std::printf("the log ends at %.2f s\n", log.samples.empty() ? 0.0 : log.samples.back().time);
  return 0;
}
