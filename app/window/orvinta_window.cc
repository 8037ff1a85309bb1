/*
 * Ties Form1, its boxes and the scan worker together. The constructor builds them in member order
 * and wires the form's click and close events to StartScan and Close. Load runs the start-up check
 * before the form is ever shown. Each scan reports back through a callback on the window's thread,
 * which ends the program when the scan broke off.
 */
#include "app/window/orvinta_window.h"

#include "app/common/escaped_failure.h"
#include "app/common/exit_status.h"
#include "app/common/visible_text.h"
#include "platform/utf8.h"
#include "scan/startup_check.h"
#include "scan/texts.h"

namespace orvinta::window {

namespace {

// Uses the given dialog, or else makes the toolkit's own dialog over `form` and keeps it in `own`,
// so the returned reference lives as long as the window.
MessageDialog& PickDialog(MessageDialog* given, std::unique_ptr<MessageDialog>& own,
                          Toolkit& toolkit, FormView& form) {
  if (given != nullptr) return *given;
  own = toolkit.MakeDialog(&form);
  return *own;
}

}  // namespace

// The order is fixed by the member declarations: form_ must exist before PickDialog takes *form_,
// and own_dialog_ is declared before dialog_, so it is already built when PickDialog assigns to
// it.
OrvintaWindow::OrvintaWindow(Toolkit& toolkit, Engine engine, FileSystemFactory make_fs,
                             MessageDialog* dialog)
    : toolkit_(toolkit),
      make_fs_(std::move(make_fs)),
      form_(toolkit.MakeForm(
          {.start_clicked = [this] { StartScan(); }, .closing = [this] { Close(); }})),
      dialog_(PickDialog(dialog, own_dialog_, toolkit, *form_)),
      form_ui_(*form_, dialog_),
      worker_(std::move(engine), make_fs_, form_ui_, toolkit.MakeWindowThread()) {}

OrvintaWindow::~OrvintaWindow() = default;

std::expected<void, DatabasesNotRead> OrvintaWindow::Load(const CodePage& code_page) {
  std::unique_ptr<FileSystemService> fs = make_fs_();
  // A factory that yields no service fails the load as an I/O error, and the window stays hidden.
  if (fs == nullptr)
    return std::unexpected(DatabasesNotRead{{}, Error{ErrorCode::kIo, "no file service"}});
  auto line = RunStartupCheck(*fs, form_ui_, code_page);
  if (!line) return std::unexpected(std::move(line.error()));
  form_->Show();
  return {};
}

bool OrvintaWindow::StartScan(std::function<void()> ended) {
  const bool started =
      worker_.Start([this, ended = std::move(ended)](std::exception_ptr broke_off) {
        if (broke_off) {
          // The program ends rather than scan again in a state it cannot vouch for.
          const std::string why =
              Describe(WithVisibleNames(EscapedFailure(broke_off, /*scan_started=*/true)));
          dialog_.Show(Utf16FromUtf8(why), DialogButtons::kOkExclamation, texts::kTitle);
          // Stop comes before End, so later prompts and file calls from the engine are refused
          // while the program winds down.
          worker_.Stop();
          toolkit_.End(kExitScanBrokeOff);
        }
        // `ended` runs after a break-off as well as after a normal end.
        if (ended) ended();
      });
  if (started && started_) started_();
  return started;
}

void OrvintaWindow::Close() {
  worker_.Stop();
  toolkit_.End(kExitNoPrompt);
}

}  // namespace orvinta::window
