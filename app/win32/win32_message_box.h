// The program's boxes as Windows draws them: MessageBoxW with the engine's own codes (48, 52,
// 64), over Form1 and modal to it. The buttons say "Да", "Нет" and "OK" whatever the
// language of Windows: the box's buttons are captioned the moment it opens, from a hook on
// the calling thread that lives as long as the box. Every box carries the program's icon.
#pragma once

#include <windows.h>

#include "app/common/message_dialog.h"

namespace orvinta::win32 {

class Win32MessageDialog : public MessageDialog {
 public:
  // `owner` is disabled while a box is open; null for a box of its own.
  explicit Win32MessageDialog(HWND owner) : owner_(owner) {}

  // A box that cannot be shown answers No (or OK): nothing is ever agreed to unseen.
  DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                    std::u16string_view title) override;

 private:
  HWND owner_;
};

}  // namespace orvinta::win32
