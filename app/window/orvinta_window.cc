#include "app/window/orvinta_window.h"

#include "app/common/escaped_failure.h"
#include "app/window/message_box.h"
#include "app/window/qt_text.h"
#include "app/window/stoppable_file_system.h"
#include "scan/scan_run.h"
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

OrvintaWindow::Engine MakeScanEngine(const CodePage& code_page) {
  return [&code_page](const FileSystemFactory& make_fs, ScanUi& ui) {
    RunScan(make_fs, ui, code_page);
  };
}

OrvintaWindow::OrvintaWindow(Engine engine, FileSystemFactory make_fs, MessageDialog* dialog)
    : engine_(std::move(engine)),
      make_fs_(std::move(make_fs)),
      make_scan_fs_(StoppableFactory(make_fs_, stop_)),
      dialog_(PickDialog(dialog, own_dialog_, &form_)),
      form_ui_(form_, dialog_),
      worker_ui_(form_ui_) {
  connect(&form_, &Form1::image1Clicked, this, [this] { StartScan(); });
  connect(&form_, &Form1::closing, this, &OrvintaWindow::Stop);
}

OrvintaWindow::~OrvintaWindow() {
  Stop();
  if (worker_ != nullptr) {
    worker_->wait();
    delete worker_;
  }
}

bool OrvintaWindow::Load(const CodePage& code_page) {
  form_.hide();
  std::unique_ptr<FileSystemService> fs = make_fs_();
  if (fs == nullptr || !RunStartupCheck(*fs, form_ui_, code_page)) return false;
  form_.show();
  return true;
}

bool OrvintaWindow::StartScan() {
  if (worker_ != nullptr || stop_.load()) return false;
  form_.SetImage1Visible(false);
  broke_off_ = nullptr;
  // An exception must not leave the worker (that would abort the program): it is carried to
  // the window's thread, which tells the user.
  worker_ = QThread::create([this] {
    try {
      engine_(make_scan_fs_, worker_ui_);
    } catch (...) {
      broke_off_ = std::current_exception();
    }
  });
  connect(worker_, &QThread::finished, this, &OrvintaWindow::OnWorkerFinished);
  worker_->start();
  return true;
}

void OrvintaWindow::OnWorkerFinished() {
  if (worker_ == nullptr) return;
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  // Whatever the scan's last label updates were, they are on screen before anyone hears of
  // the end.
  worker_ui_.Flush();
  if (broke_off_) {
    const std::string why = DescribeInRussian(EscapedFailure(broke_off_, /*scan_started=*/true));
    broke_off_ = nullptr;
    dialog_.Show(Utf8ToQString(why).toStdU16String(), DialogButtons::kOkExclamation, texts::kTitle);
    emit scanBrokeOff();
    return;
  }
  emit scanFinished();
}

void OrvintaWindow::Stop() {
  stop_.store(true, std::memory_order_release);
  worker_ui_.Stop();
}

}  // namespace orvinta::window
