// What the QuickTime module's tests share: records opened and closed
// around a test, and the module's diagnostics as text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backends/contract/vl_backend.h"
#include "tests/backends/support/clips.h"

namespace qttest {

// A record opened on `path` for the test's scope, closed at its end.
class OpenRecord {
 public:
  explicit OpenRecord(const std::string& path) : code_(QtOpen(path.c_str(), &rec_)) {}
  ~OpenRecord() { QtClose(&rec_); }
  OpenRecord(const OpenRecord&) = delete;
  OpenRecord& operator=(const OpenRecord&) = delete;

  int code() const { return code_; }
  QTstruct* operator->() { return &rec_; }
  QTstruct* get() { return &rec_; }

  // The frame number the picture at `seconds` carries; -1000 - code when
  // the fetch failed.
  int frameAt(float seconds) {
    const int code = QtGetFrame(&rec_, seconds);
    if (code != 0) return -1000 + code;
    return backendtest::BlockCodedIndex(rec_.frame, 4, true);
  }

 private:
  QTstruct rec_{};
  int code_;
};

inline std::string Diagnostics() {
  const int n = QtGetDiagnostics(nullptr, 0);
  std::string text(size_t(n) + 1, '\0');
  QtGetDiagnostics(text.data(), n + 1);
  text.resize(size_t(n));
  return text;
}

// The module started for the whole test program.
class ModuleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(QtInit(), 0); }
  void TearDown() override { QtEnd(); }
};

// Registered once for the whole program, whichever test files it has.
inline ::testing::Environment* const kModuleEnvironment =
    ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

}  // namespace qttest
