#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/session/lifecycle.h"

namespace vltest {
extern std::string g_testDir;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);

  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vltest-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    perror("mkdtemp");
    return 2;
  }
  vltest::g_testDir = pattern;
  // The engine's private folder goes below this process's own folder.
  setenv("TMPDIR", pattern.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");

  vl::EngineLoad();
  vl::StartRunFiles();  // the log and script paths, as the first InitVL makes them
  int result = RUN_ALL_TESTS();
  vl::EngineUnload();

  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return result;
}
