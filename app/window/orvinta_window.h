// The window program without its command line: Form1, its message boxes, the start-up check,
// and scans started by Image1, one at a time on the worker thread of ScanWorker (which says
// why a worker, and why closing during a scan is safe).
#pragma once

#include <QObject>
#include <memory>

#include "app/common/message_dialog.h"
#include "app/form1/scan_worker.h"
#include "app/window/form1.h"
#include "app/window/form_ui.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace orvinta::window {

class OrvintaWindow : public QObject {
  Q_OBJECT
 public:
  // `dialog` shows the prompts and messages; null means modal boxes over Form1 (message_box.h).
  OrvintaWindow(Engine engine, FileSystemFactory make_fs, MessageDialog* dialog = nullptr);
  // Stops a scan under way and waits for its worker.
  ~OrvintaWindow() override;

  // The start-up check, on the window's thread with the window still hidden. False when a
  // database is missing: the warning has been answered, the window was never shown and the
  // program ends. True: Label7 holds the database line and the window is shown.
  bool Load(const CodePage& code_page);

  // What a click on Image1 does: starts one scan on the worker and hides Image1 at once.
  // False, with nothing started, while a scan is under way or once the window has closed.
  bool StartScan();
  bool scanning() const { return worker_.running(); }
  // The window is closing.
  void Stop() { worker_.Stop(); }

  Form1& form() { return form_; }

 signals:
  // A scan's worker has ended; another scan may start.
  void scanFinished();
  // A scan broke off on an exception (out of memory, a fault inside): the user has been told
  // in a box, and the program ends (kExitScanBrokeOff) rather than scan again in a state it
  // cannot vouch for.
  void scanBrokeOff();

 private:
  FileSystemFactory make_fs_;  // for the start-up check
  Form1 form_;
  std::unique_ptr<MessageDialog> own_dialog_;
  MessageDialog& dialog_;
  FormUi form_ui_;
  ScanWorker worker_;
};

}  // namespace orvinta::window
