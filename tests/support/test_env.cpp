#include "tests/support/test_env.h"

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
