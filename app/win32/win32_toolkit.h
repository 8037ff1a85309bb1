// The window program's toolkit on Windows: Form1 as a native window, the system's own boxes,
// the scan's calls run from the thread's messages, and no console: help, version and why
// the program cannot start come in boxes.
#pragma once

#include <windows.h>

#include "app/win32/form1_window.h"
#include "app/window/form_view.h"

namespace orvinta::win32 {

class Win32Toolkit : public window::Toolkit {
 public:
  // Form1 is shown with `show_command` (SW_SHOWDEFAULT: as the program was started).
  explicit Win32Toolkit(int show_command = SW_SHOWDEFAULT) : show_command_(show_command) {}

  std::unique_ptr<window::FormView> MakeForm(window::FormEvents events) override;
  std::unique_ptr<MessageDialog> MakeDialog(window::FormView* form) override;
  std::unique_ptr<window::WindowThread> MakeWindowThread() override;
  // The thread's message loop, Form1's keyboard navigation first.
  int RunEventLoop() override;
  void End(int status) override { PostQuitMessage(status); }
  bool HasTerminal() const override { return false; }

 private:
  int show_command_;
  Form1Window* form_ = nullptr;  // the last made
};

}  // namespace orvinta::win32
