#include "app/console/stop_signals.h"

#include <csignal>

namespace orvinta {
namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void NoteStop(int signal) { stop_signal = signal; }

}  // namespace

void CatchStopSignals() {
#ifdef _WIN32
  std::signal(SIGINT, NoteStop);
  std::signal(SIGTERM, NoteStop);
#else
  // Not restarted: a read waiting for an answer ends, and the scan sees the stop at once.
  // Reset once taken: a second signal ends the program as usual.
  struct sigaction action {};
  action.sa_handler = NoteStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
#endif
}

void ThrowIfStopped() {
  const int signal = stop_signal;
  if (signal == 0) return;
  throw ScanStopped(signal == SIGINT ? "SIGINT" : "SIGTERM");
}

}  // namespace orvinta
