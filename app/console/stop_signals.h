// SIGINT and SIGTERM (Ctrl+C at a console on Windows) stop a scan cleanly: the signal is only
// noted, the step under way (a move, say) ends as it would, and the scan stops at its next
// call to the console's port or file service, between two files, by throwing ScanStopped.
// A second signal of the kind ends the program the usual way.
#pragma once

#include <stdexcept>
#include <string_view>

namespace orvinta {

class ScanStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Notes SIGINT and SIGTERM from now on. A wait for input at a terminal or on a pipe is cut
// short by one, so a prompt does not hold the stop back.
void CatchStopSignals();

// Throws ScanStopped, naming the signal ("SIGINT"), once one has come.
void ThrowIfStopped();

}  // namespace orvinta
