// The main window logic's tests: one QApplication (the list tests fill a
// real sorted list box) and one running engine; each test starts from a
// new project.
#include <QApplication>

#include "tests/frontend/qt_test_process.h"

int main(int argc, char** argv) {
  return vlqttest::RunQtTests<QApplication>(argc, argv, "vlmain", vlqttest::Engine::kStarted);
}
