/*
 * Turns an exception that escaped into a StartFailure and an exit status, choosing start-time or
 * scan-time problems by `scan_started`. RunTellingEscapes in the header calls both.
 */
#include "app/common/escaped_failure.h"

#include <new>
#include <string>

#include "app/common/exit_status.h"
#include "app/common/front_end_texts.h"

namespace orvinta {

StartFailure EscapedFailure(std::exception_ptr error, bool scan_started) noexcept {
  const StartProblem no_memory =
      scan_started ? StartProblem::kScanOutOfMemory : StartProblem::kOutOfMemory;
  const StartProblem other = scan_started ? StartProblem::kScanError : StartProblem::kStartError;
  try {
    // The outer try catches a bad_alloc thrown while the failure's strings are built, such as the
    // copy of what().
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      return {no_memory, {}};
    } catch (const std::exception& exception) {
      return {other, {exception.what()}};
    } catch (...) {
      return {other, {std::string(Translated(front_end_texts::kUnknownError))}};
    }
  } catch (...) {
    // Not even the words fit in memory: the failure without names.
    return {no_memory, {}};
  }
}

// Before the scan this is 2, after it started 3.
int EscapedStatus(bool scan_started) noexcept {
  return scan_started ? kExitScanBrokeOff : kExitCannotStart;
}

}  // namespace orvinta
