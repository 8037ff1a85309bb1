// What becomes of an exception that escapes a front end (an allocation that failed, a fault
// inside the program): one failure its user is told of and a status to end with, never an
// abort. Before the scan starts nothing has been touched, and the program ends as one that
// could not start; once it has started, it ends as a scan broken off (exit_status.h).
#pragma once

#include <exception>

#include "app/common/start_failure.h"

namespace orvinta {

// `error` (caught with catch (...)) as a failure: out of memory, or what it says of itself.
StartFailure EscapedFailure(std::exception_ptr error, bool scan_started) noexcept;

// The status a program ends with after an escaped exception.
int EscapedStatus(bool scan_started) noexcept;

// Runs `run(scan_started)`, a front end's whole work, which sets `scan_started` once its scan
// has begun, and answers its status. Whatever escapes it is told by `tell(failure, status)`,
// whose answer is then the status.
template <typename Run, typename Tell>
int RunTellingEscapes(Run run, Tell tell) {
  bool scan_started = false;
  try {
    return run(scan_started);
  } catch (...) {
    return tell(EscapedFailure(std::current_exception(), scan_started),
                EscapedStatus(scan_started));
  }
}

}  // namespace orvinta
