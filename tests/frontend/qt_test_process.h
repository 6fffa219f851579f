// What every front-end test process shares: one application object for all
// its tests, on Qt's offscreen platform unless the environment names
// another, and a private folder of its own below TMPDIR for the settings
// files, Qt's runtime folder and the engine's run files (TMPDIR names it
// while the tests run, and it is removed at the end). A process that
// tests against the engine starts it once, playing sound into the null
// output and asking no update server.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QSettings>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/api/velmora.h"

namespace vlqttest {

// Qt's messages go to stderr as usual, less one the offscreen platform
// prints for every dialog it lays out, which tells nothing about a test.
inline void PrintQtMessage(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support propagateSizeHints"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  if (type == QtFatalMsg) std::abort();
}

enum class Engine { kNotStarted, kStarted };

// Runs the process's tests with an App (QApplication or QCoreApplication);
// the process's exit code.
template <typename App>
int RunQtTests(int argc, char** argv, const char* folderPrefix, Engine engine) {
  testing::InitGoogleTest(&argc, argv);
  // Also when the tests are only listed (at build time, without the CTest
  // environment): the application needs a platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VL_AUDIO", "null", 1);
  setenv("VL_UPDATE_SERVER", "", 1);

  const char* base = getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/" + folderPrefix + "-XXXXXX";
  if (!mkdtemp(folder.data())) {
    perror("mkdtemp");
    return 2;
  }
  setenv("TMPDIR", folder.c_str(), 1);
  const std::string runtime = folder + "/runtime";
  if (mkdir(runtime.c_str(), 0700) != 0) {
    perror("mkdir");
    return 2;
  }
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // Nothing reaches the user's own settings, whatever a test does.
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);

  qInstallMessageHandler(PrintQtMessage);
  int result = 0;
  {
    App app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(folder + "/settings"));
    const int started = engine == Engine::kStarted ? InitVL(nullptr) : 0;
    if (started != 0) {
      std::fprintf(stderr, "InitVL failed with %d\n", started);
      result = 2;
    } else {
      result = RUN_ALL_TESTS();
      if (engine == Engine::kStarted) EndVL();
    }
  }

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

}  // namespace vlqttest
