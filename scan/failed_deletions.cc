/*
 * Gathers the paths a Yes could not delete into one message: the first Add starts it with the
 * heading, and later ones put "; " first.
 */
#include "scan/failed_deletions.h"

#include "scan/failure_reason.h"
#include "scan/texts.h"

namespace orvinta {

void FailedDeletions::Add(std::u16string_view what, const Error& error) {
  text_ += text_.empty() ? texts::kDeleteFailed : u"; ";
  text_ += what;
  text_ += u": ";
  text_ += DescribeFailure(error);
}

void FailedDeletions::Report(ScanUi& ui) const {
  if (!text_.empty()) ui.Tell(DialogButtons::kOkExclamation, text_ + u'.');
}

}  // namespace orvinta
