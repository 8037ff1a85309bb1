// The window program's toolkit on Linux: Form1 and its boxes drawn by Qt, the scan's calls
// queued to Qt's event loop, and a terminal beside the window (help, version and why the
// program cannot start are told there too). Make it once a QApplication exists.
#pragma once

#include "app/window/form_view.h"

namespace orvinta::qt {

class QtToolkit : public window::Toolkit {
 public:
  std::unique_ptr<window::FormView> MakeForm(window::FormEvents events) override;
  std::unique_ptr<MessageDialog> MakeDialog(window::FormView* form) override;
  std::unique_ptr<window::WindowThread> MakeWindowThread() override;
  int RunEventLoop() override;
  void End(int status) override;
  bool HasTerminal() const override { return true; }
};

}  // namespace orvinta::qt
