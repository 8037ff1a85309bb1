// Form1 as a toolkit draws it, and what the window program needs of the toolkit. A view only
// shows what it is told and reports what the user does; every decision is the program's
// (orvinta_window.h), so the program is the same, and tested the same, over every toolkit.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "app/common/message_dialog.h"
#include "app/window/window_thread.h"
#include "scan/scan_ui.h"

namespace orvinta::window {

// What the user does to Form1 that the program answers.
struct FormEvents {
  std::function<void()> start_clicked;  // a click on Image1, or Enter or Space on it
  std::function<void()> closing;        // the user closed the window
};

// Form1, created hidden: the controls of form1_layout.h at their places.
class FormView {
 public:
  virtual ~FormView() = default;
  // The label that shows `field` (kFieldLabels) now shows `text`.
  virtual void SetField(Field field, std::u16string_view text) = 0;
  virtual void SetStartPictureVisible(bool visible) = 0;
  // Shows the window, the start picture with the keyboard focus.
  virtual void Show() = 0;
};

// What one toolkit gives the window program.
class Toolkit {
 public:
  virtual ~Toolkit() = default;
  // Form1, hidden, telling `events` what the user does to it.
  virtual std::unique_ptr<FormView> MakeForm(FormEvents events) = 0;
  // Modal boxes over `form` (made by MakeForm), or over no window when it is null.
  virtual std::unique_ptr<MessageDialog> MakeDialog(FormView* form) = 0;
  // How a scan's worker reaches this thread.
  virtual std::unique_ptr<WindowThread> MakeWindowThread() = 0;
  // Runs the thread's events until End; answers the status End was given.
  virtual int RunEventLoop() = 0;
  virtual void End(int status) = 0;
  // Whether the program has a terminal to write on; without one, help and why it cannot
  // start come in boxes alone.
  virtual bool HasTerminal() const = 0;
};

}  // namespace orvinta::window
