// Modal message boxes, as a window front end shows them: the button-and-icon code in, the
// pressed button's code out. The engine asks through its ScanUi; a window's port turns each
// prompt and message into one Show, with the code of its kind (ButtonsOf).
#pragma once

#include <string_view>

#include "scan/scan_ui.h"

namespace orvinta {

// The button-and-icon codes of the message boxes, as the system has always used them.
enum class DialogButtons {
  kOkExclamation = 48,
  kYesNoExclamation = 52,  // Yes is the default button; every DetectionPrompt
  kOkInformation = 64,
};

// The box of an OK message of `kind`.
constexpr DialogButtons ButtonsOf(MessageKind kind) {
  return kind == MessageKind::kInformation ? DialogButtons::kOkInformation
                                           : DialogButtons::kOkExclamation;
}

enum class DialogAnswer { kOk = 1, kYes = 6, kNo = 7 };

class MessageDialog {
 public:
  virtual ~MessageDialog() = default;
  virtual DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                            std::u16string_view title) = 0;
};

}  // namespace orvinta
