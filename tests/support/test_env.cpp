#include "tests/support/test_env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vltest {

std::string g_testDir;  // set by test_main before any test runs

const std::string& TestDir() { return g_testDir; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

const char* PlantName(Plant plant) {
  switch (plant) {
    case Plant::kFifo: return "fifo";
    case Plant::kHardLink: return "hard-link";
    default: return "symlink";
  }
}

bool PlantAt(Plant plant, const std::string& path, const std::string& victim) {
  switch (plant) {
    case Plant::kFifo: return mkfifo(path.c_str(), 0600) == 0;
    case Plant::kHardLink: return link(victim.c_str(), path.c_str()) == 0;
    default: return symlink(victim.c_str(), path.c_str()) == 0;
  }
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string MakeTempSubdir(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(g_testDir) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace vltest
