// The shell services' tests: one QCoreApplication and one running engine.
#include <QCoreApplication>

#include "tests/frontend/qt_test_process.h"

int main(int argc, char** argv) {
  return vlqttest::RunQtTests<QCoreApplication>(argc, argv, "vlshell", vlqttest::Engine::kStarted);
}
