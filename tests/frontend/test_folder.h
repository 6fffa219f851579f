// Fresh folders for the front end's tests, below the process's own folder
// (TMPDIR, set by qt_test_main.cpp).
#pragma once

#include <stdlib.h>

#include <QString>

#include <string>

namespace vlgui::test {

inline QString FreshFolder(const char* name) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return QString::fromStdString(pattern);
}

}  // namespace vlgui::test
