// The shell services' test process: one QCoreApplication and one running
// engine for all tests, in a private folder below TMPDIR (which names that
// folder while the tests run). The engine plays sound into the null
// output and asks no update server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/api/velmora.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Also when the tests are only listed, at build time, without the CTest
  // environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VL_AUDIO", "null", 1);
  setenv("VL_UPDATE_SERVER", "", 1);

  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vlshell-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    perror("mkdtemp");
    return 2;
  }
  // The engine's private folder goes below this process's own folder.
  setenv("TMPDIR", pattern.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");

  int result = 0;
  {
    QCoreApplication app(argc, argv);
    const int started = InitVL(nullptr);
    if (started != 0) {
      std::fprintf(stderr, "InitVL failed with %d\n", started);
      result = 2;
    } else {
      result = RUN_ALL_TESTS();
      EndVL();
    }
  }

  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return result;
}
