// Small helpers shared by the shell services' tests.
#pragma once

#include <stdlib.h>

#include <QFile>
#include <QString>
#include <QTest>

#include <functional>
#include <string>

namespace vlshelltest {

// Runs the event loop until done() holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  return QTest::qWaitFor(done, timeoutMs);
}

// Runs the event loop for a while, for things that must NOT happen.
inline void RunEventsFor(int ms) { QTest::qWait(ms); }

// A new folder below the process's own (TMPDIR, set by the test main).
inline QString FreshFolder(const char* name) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return QString::fromStdString(pattern);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace vlshelltest
