#include "cli/stop_signal.h"

#include <signal.h>

namespace vlcli {
namespace {

volatile sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

}  // namespace

bool InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

bool StopRequested() { return g_stopRequested != 0; }

void ClearStopRequest() { g_stopRequested = 0; }

}  // namespace vlcli
