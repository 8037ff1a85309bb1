/*
 * Builds the message one failure at a time; Report adds the full stop and shows the message only
 * when something was added.
 */
#include "scan/failure_list.h"

#include "scan/failure_reason.h"

namespace orvinta {

void FailureList::Add(std::u16string_view path, const Error& error) {
  text_ += text_.empty() ? heading_ : u"; ";
  text_ += path;
  text_ += u": ";
  text_ += DescribeFailure(error);
}

void FailureList::Report(ScanUi& ui) const {
  if (!text_.empty()) ui.Tell(MessageKind::kWarning, text_ + u'.');
}

}  // namespace orvinta
