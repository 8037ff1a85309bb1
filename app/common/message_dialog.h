// Modal message boxes, as a window front end shows them: the engine's button-and-icon code
// in (DialogButtons, scan_ui.h), the pressed button's code out. The engine asks through its
// ScanUi; a window's port turns each prompt and message into one Show.
#pragma once

#include <string_view>

#include "scan/scan_ui.h"

namespace orvinta {

enum class DialogAnswer { kOk = 1, kYes = 6, kNo = 7 };

class MessageDialog {
 public:
  virtual ~MessageDialog() = default;
  virtual DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                            std::u16string_view title) = 0;
};

}  // namespace orvinta
