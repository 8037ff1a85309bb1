// What a Yes could not delete, gathered into one OK message with the exclamation icon:
// "Не удалось удалить " then each path with its reason, "; " between them, and a full stop.
#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"
#include "scan/scan_ui.h"

namespace orvinta {

class FailedDeletions {
 public:
  void Add(std::u16string_view what, const Error& error);
  // Shows the message when anything was added.
  void Report(ScanUi& ui) const;

 private:
  std::u16string text_;
};

}  // namespace orvinta
