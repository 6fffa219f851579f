// The front end's test process: one QApplication for all tests, on Qt's
// offscreen platform unless the environment names another, and a private
// folder of its own below TMPDIR for the settings files and the engine's
// run files. TMPDIR names that folder while the tests run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Qt's messages go to stderr as usual, less one the offscreen platform
// prints for every dialog it lays out, which tells nothing about a test.
void PrintQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support propagateSizeHints"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Also when the tests are only listed (at build time, without the CTest
  // environment): QApplication needs a platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vlfrontend-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    perror("mkdtemp");
    return 2;
  }
  // The engine's private folder, and Qt's runtime folder, go below this
  // process's own folder.
  setenv("TMPDIR", pattern.c_str(), 1);
  const std::string runtime = pattern + "/runtime";
  if (mkdir(runtime.c_str(), 0700) != 0) {
    perror("mkdir");
    return 2;
  }
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // Nothing reaches the user's own settings, whatever a test does.
  setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);

  qInstallMessageHandler(PrintQtMessage);
  int result = 0;
  {
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(pattern + "/settings"));
    result = RUN_ALL_TESTS();
  }

  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return result;
}
