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

}  // namespace orvinta
