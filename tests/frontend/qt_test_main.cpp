// The front end's foundation tests: one QApplication; the engine is started
// only by the tests that need it.
#include <QApplication>

#include "tests/frontend/qt_test_process.h"

int main(int argc, char** argv) {
  return vlqttest::RunQtTests<QApplication>(argc, argv, "vlfrontend", vlqttest::Engine::kNotStarted);
}
