#include "app/window/orvinta_window.h"

#include "app/common/escaped_failure.h"
#include "app/window/message_box.h"
#include "app/window/qt_text.h"
#include "app/window/qt_window_thread.h"
#include "scan/startup_check.h"
#include "scan/texts.h"

namespace orvinta::window {

namespace {

MessageDialog& PickDialog(MessageDialog* given, std::unique_ptr<MessageDialog>& own,
                          QWidget* parent) {
  if (given != nullptr) return *given;
  own = std::make_unique<QtMessageDialog>(parent);
  return *own;
}

}  // namespace

OrvintaWindow::OrvintaWindow(Engine engine, FileSystemFactory make_fs, MessageDialog* dialog)
    : make_fs_(std::move(make_fs)),
      dialog_(PickDialog(dialog, own_dialog_, &form_)),
      form_ui_(form_, dialog_),
      worker_(std::move(engine), make_fs_, form_ui_, std::make_unique<QtWindowThread>()) {
  connect(&form_, &Form1::image1Clicked, this, [this] { StartScan(); });
  connect(&form_, &Form1::closing, this, &OrvintaWindow::Stop);
}

OrvintaWindow::~OrvintaWindow() = default;

bool OrvintaWindow::Load(const CodePage& code_page) {
  form_.hide();
  std::unique_ptr<FileSystemService> fs = make_fs_();
  if (fs == nullptr || !RunStartupCheck(*fs, form_ui_, code_page)) return false;
  form_.show();
  return true;
}

bool OrvintaWindow::StartScan() {
  return worker_.Start([this](std::exception_ptr broke_off) {
    if (!broke_off) {
      emit scanFinished();
      return;
    }
    const std::string why = DescribeInRussian(EscapedFailure(broke_off, /*scan_started=*/true));
    dialog_.Show(Utf8ToQString(why).toStdU16String(), DialogButtons::kOkExclamation, texts::kTitle);
    emit scanBrokeOff();
  });
}

}  // namespace orvinta::window
