// The native window program without its command line: Form1, its boxes, the start-up check,
// and scans started by Image1, one at a time on the worker thread of ScanWorker (which says
// why a worker, and why closing during a scan is safe). Closing Form1 stops a scan under way
// and ends the program; so does a scan that broke off on an exception, once a box has said
// why. The destructor waits for the worker.
#pragma once

#include <functional>
#include <memory>

#include "app/common/message_dialog.h"
#include "app/form1/dialog_ui.h"
#include "app/form1/scan_worker.h"
#include "app/win32/form1_window.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace orvinta::win32 {

// The engine's port onto Form1 for calls on the window's thread: labels and Image1 change at
// once; prompts and messages are DialogUi's boxes.
class FormUi : public window::DialogUi {
 public:
  FormUi(Form1Window& form, MessageDialog& dialog) : DialogUi(dialog), form_(form) {}

  void SetLabel(Label label, std::u16string_view text) override { form_.SetLabel(label, text); }
  void SetImage1Visible(bool visible) override { form_.SetImage1Visible(visible); }

 private:
  Form1Window& form_;
};

class OrvintaWindow {
 public:
  // How the program ends: kExitNoPrompt once the user has closed Form1, kExitScanBrokeOff
  // when a scan broke off (exit_status.h). By default it ends the thread's message loop
  // with that status.
  using End = std::function<void(int status)>;

  // `dialog` shows the prompts and messages; null means MessageBoxW over Form1.
  OrvintaWindow(window::Engine engine, FileSystemFactory make_fs, MessageDialog* dialog = nullptr,
                End end = [](int status) { PostQuitMessage(status); });
  // Stops a scan under way and waits for its worker.
  ~OrvintaWindow();

  // The start-up check, with the window still hidden. False when a database is missing: the
  // warning has been answered and the window was never shown. True: Label7 holds the
  // database line and the window is shown with `show_command`.
  bool Load(const CodePage& code_page, int show_command);

  // What a click on Image1 does: starts one scan on the worker and hides Image1 at once.
  // False, with nothing started, while a scan is under way or once the window has closed.
  // `ended` runs on the window's thread when the scan's worker has ended.
  bool StartScan(std::function<void()> ended = {});
  bool scanning() const { return worker_.running(); }
  // `started` runs each time a scan starts.
  void OnScanStarted(std::function<void()> started) { started_ = std::move(started); }

  Form1Window& form() { return form_; }

 private:
  FileSystemFactory make_fs_;  // for the start-up check
  End end_;
  std::function<void()> started_;
  Form1Window form_;
  std::unique_ptr<MessageDialog> own_dialog_;
  MessageDialog& dialog_;
  FormUi form_ui_;
  window::ScanWorker worker_;
};

// Runs the thread's message loop, Form1's keyboard navigation first, until the loop is
// ended; answers the status it was ended with.
int RunMessageLoop(Form1Window& form);

}  // namespace orvinta::win32
