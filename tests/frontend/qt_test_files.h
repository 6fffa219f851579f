// Files and folders for the front end's tests, below the test process's own
// folder (TMPDIR, set by qt_test_process.h).
#pragma once

#include <stdlib.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace vlqttest {

// A new folder below the process's own; empty when it cannot be made.
inline QString FreshFolder(const char* name) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return QString::fromStdString(pattern);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace vlqttest
