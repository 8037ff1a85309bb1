// Modal message boxes, as the front ends provide them.
//
// The codes are the ones the system has always used: the buttons-and-icon code in, the
// pressed button's code out. Callers only ever test for kYes.
#pragma once

#include <string_view>

namespace orvinta {

enum class DialogButtons {
  kOkExclamation = 48,
  kYesNoExclamation = 52,  // Yes is the default button
  kOkInformation = 64,
};

enum class DialogAnswer { kOk = 1, kYes = 6, kNo = 7 };

class MessageDialog {
 public:
  virtual ~MessageDialog() = default;
  virtual DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                            std::u16string_view title) = 0;
};

}  // namespace orvinta
