/*
 * Ties Form1 to one scan worker: a click on Image1 calls StartScan, whose callback runs when the
 * worker ends and, if the scan broke off on an exception, shows why, stops the worker and ends the
 * program. Load runs the start-up check before the form is shown, and RunMessageLoop then pumps
 * the thread's messages until it is ended.
 */
#include "app/win32/orvinta_window.h"

#include "app/common/escaped_failure.h"
#include "app/common/exit_status.h"
#include "app/win32/message_box.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_thread.h"
#include "scan/startup_check.h"
#include "scan/texts.h"

namespace orvinta::win32 {

namespace {

// own_dialog_ is declared before dialog_, so it already exists when assigned here and keeps the
// box it holds alive as long as the window.
MessageDialog& PickDialog(MessageDialog* given, std::unique_ptr<MessageDialog>& own, HWND owner) {
  if (given != nullptr) return *given;
  own = std::make_unique<Win32MessageDialog>(owner);
  return *own;
}

}  // namespace

OrvintaWindow::OrvintaWindow(window::Engine engine, FileSystemFactory make_fs,
                             MessageDialog* dialog, End end)
    : make_fs_(std::move(make_fs)),
      end_(std::move(end)),
      form_({.image1_clicked = [this] { StartScan(); },
             .closing =
                 [this] {
                   worker_.Stop();
                   if (end_) end_(kExitNoPrompt);
                 }}),
      dialog_(PickDialog(dialog, own_dialog_, form_.hwnd())),
      form_ui_(form_, dialog_),
      worker_(std::move(engine), make_fs_, form_ui_, std::make_unique<Win32WindowThread>()) {}

OrvintaWindow::~OrvintaWindow() = default;

bool OrvintaWindow::Load(const CodePage& code_page, int show_command) {
  std::unique_ptr<FileSystemService> fs = make_fs_();
  // A factory that yields no file system counts as a failed check, so the form stays hidden.
  if (fs == nullptr || !RunStartupCheck(*fs, form_ui_, code_page)) return false;
  form_.Show(show_command);
  return true;
}

bool OrvintaWindow::StartScan(std::function<void()> ended) {
  const bool started = worker_.Start([this, ended = std::move(ended)](std::exception_ptr broke_off) {
    if (broke_off) {
      // The program ends rather than scan again in a state it cannot vouch for.
      const std::string why = DescribeInRussian(EscapedFailure(broke_off, /*scan_started=*/true));
      dialog_.Show(Utf16(why), DialogButtons::kOkExclamation, texts::kTitle);
      worker_.Stop();
      if (end_) end_(kExitScanBrokeOff);
    }
    if (ended) ended();
  });
  if (started && started_) started_();
  return started;
}

int RunMessageLoop(Form1Window& form) {
  MSG message;
  // GetMessageW answers 0 on WM_QUIT and -1 on failure, and both end the loop; after WM_QUIT,
  // wParam holds the status posted by End.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.HandleDialogKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace orvinta::win32
