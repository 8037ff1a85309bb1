/*
 * Builds the Windows pieces of the window program and runs the thread's message loop, where the
 * form from MakeForm sees each message first.
 */
#include "app/win32/win32_toolkit.h"

#include "app/win32/win32_message_box.h"
#include "app/win32/win32_window_thread.h"

namespace orvinta::win32 {

std::unique_ptr<window::FormView> Win32Toolkit::MakeForm(window::FormEvents events) {
  auto form = std::make_unique<Form1Window>(std::move(events), show_command_);
  form_ = form.get();
  return form;
}

std::unique_ptr<MessageDialog> Win32Toolkit::MakeDialog(window::FormView* form) {
  // The form must be one that MakeForm made; a null form gives a box with no owner.
  return std::make_unique<Win32MessageDialog>(
      form != nullptr ? static_cast<Form1Window*>(form)->hwnd() : nullptr);
}

std::unique_ptr<window::WindowThread> Win32Toolkit::MakeWindowThread() {
  return std::make_unique<Win32WindowThread>();
}

int Win32Toolkit::RunEventLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form_ != nullptr && form_->HandleDialogKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The loop stops at WM_QUIT, whose wParam is the status End posted.
  return static_cast<int>(message.wParam);
}

}  // namespace orvinta::win32
