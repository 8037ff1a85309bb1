// The window program without its command line, whatever the toolkit: Form1 (a FormView the
// toolkit draws), its boxes, the start-up check, and scans started by Image1, one at a time
// on the worker thread of ScanWorker (which says why a worker, and why closing during a scan
// is safe). Closing Form1 stops a scan under way and ends the program; so does a scan that
// broke off on an exception, once a box has said why. The destructor waits for the worker.
#pragma once

#include <expected>
#include <functional>
#include <memory>

#include "app/common/message_dialog.h"
#include "app/common/translation.h"
#include "app/window/form_ui.h"
#include "app/window/form_view.h"
#include "app/window/scan_worker.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "scan/startup_check.h"

namespace orvinta::window {

class OrvintaWindow {
 public:
  // `dialog` shows the prompts and messages; null means the toolkit's boxes over Form1. The
  // program ends through `toolkit`: with kExitNoPrompt once the user has closed Form1, with
  // kExitScanBrokeOff when a scan broke off (exit_status.h).
  OrvintaWindow(Toolkit& toolkit, Engine engine, FileSystemFactory make_fs,
                MessageDialog* dialog = nullptr);
  // Stops a scan under way and waits for its worker.
  ~OrvintaWindow();

  // The start-up check, with the window still hidden. Why not, when a database is missing
  // or unread: the warning has been answered and the window was never shown. Otherwise the
  // database line is on Form1 and the window is shown.
  std::expected<void, DatabasesNotRead> Load(const CodePage& code_page);

  // What a click on Image1 does: starts one scan on the worker and hides Image1 at once.
  // False, with nothing started, while a scan is under way or once the window has closed.
  // `ended` runs on the window's thread when the scan's worker has ended.
  bool StartScan(std::function<void()> ended = {});
  bool scanning() const { return worker_.running(); }
  // `started` runs each time a scan starts.
  void OnScanStarted(std::function<void()> started) { started_ = std::move(started); }

  // What closing Form1 does: a scan under way stops, and the program ends.
  void Close();

  FormView& form() { return *form_; }

 private:
  // Form1 and its boxes are Russian whatever the user's locale, and so is what the window
  // words of its own (why a scan broke off).
  const LanguageScope russian_{Language::kRussian};
  Toolkit& toolkit_;
  FileSystemFactory make_fs_;  // for the start-up check
  std::function<void()> started_;
  std::unique_ptr<FormView> form_;
  std::unique_ptr<MessageDialog> own_dialog_;
  MessageDialog& dialog_;
  FormUi form_ui_;
  ScanWorker worker_;
};

}  // namespace orvinta::window
