// The main window logic's test process: one QApplication (the list tests
// fill a real sorted list box) and one running engine for all tests, in a
// private folder below TMPDIR, which names that folder while the tests
// run. The engine plays sound into the null output and asks no update
// server; each test starts from a new project.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QSettings>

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
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vlmain-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    perror("mkdtemp");
    return 2;
  }
  // The engine's private folder and Qt's runtime folder go below this
  // process's own folder, and nothing reaches the user's settings.
  setenv("TMPDIR", pattern.c_str(), 1);
  const std::string runtime = pattern + "/runtime";
  if (mkdir(runtime.c_str(), 0700) != 0) {
    perror("mkdir");
    return 2;
  }
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);

  int result = 0;
  {
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(pattern + "/settings"));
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
