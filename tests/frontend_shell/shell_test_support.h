// Small helpers shared by the shell services' tests.
#pragma once

#include <stdlib.h>

#include <QFile>
#include <QString>
#include <QTest>

#include <functional>
#include <string>

#include "tests/frontend/qt_test_files.h"

namespace vlshelltest {

// Runs the event loop until done() holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  return QTest::qWaitFor(done, timeoutMs);
}

// Runs the event loop for a while, for things that must NOT happen.
inline void RunEventsFor(int ms) { QTest::qWait(ms); }

using vlqttest::FreshFolder;
using vlqttest::ReadFile;
using vlqttest::WriteFile;

}  // namespace vlshelltest
