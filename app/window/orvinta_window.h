// The window program without its command line: Form1, its message boxes, the start-up check,
// and scans started by Image1, one at a time.
//
// Why a worker thread: a scan can take minutes, and the window must keep repainting and show
// its figures moving between files. The engine runs on one worker thread, one item at a time,
// and reaches the window only through WorkerUi, which waits for every prompt to be answered,
// so one prompt at a time is open, as before.
//
// Why closing is safe during a scan: closing raises a stop flag that (1) turns the scan's
// file service into an empty drive (StoppableFileSystem), so nothing more is listed, read or
// deleted, and (2) answers every later prompt No and drops every later message (WorkerUi).
// The engine then runs down its remaining passes at once; the destructor waits for that. A
// delete already inside the drive layer when the window closes is one atomic unlink of a
// file the user said Yes to, so nothing is ever half-deleted.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "app/common/message_dialog.h"
#include "app/window/form1.h"
#include "app/window/form_ui.h"
#include "app/window/worker_ui.h"
#include "platform/code_page.h"
#include "platform/file_system.h"

namespace orvinta::window {

class OrvintaWindow : public QObject {
  Q_OBJECT
 public:
  // One scan: ScanRun with the code page bound (MakeScanEngine), or a stand-in in tests.
  using Engine = std::function<void(const FileSystemFactory&, ScanUi&)>;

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
  bool scanning() const { return worker_ != nullptr; }
  // The window is closing: see the top of this file.
  void Stop();

  Form1& form() { return form_; }

 signals:
  // A scan's worker has ended; another scan may start.
  void scanFinished();
  // A scan broke off on an exception (out of memory, a fault inside): the user has been told
  // in a box, and the program ends (kExitScanBrokeOff) rather than scan again in a state it
  // cannot vouch for.
  void scanBrokeOff();

 private:
  void OnWorkerFinished();

  Engine engine_;
  std::atomic<bool> stop_{false};
  FileSystemFactory make_fs_;       // the caller's factory, for the start-up check
  FileSystemFactory make_scan_fs_;  // the same, wrapped to obey stop_
  Form1 form_;
  std::unique_ptr<MessageDialog> own_dialog_;
  MessageDialog& dialog_;
  FormUi form_ui_;
  WorkerUi worker_ui_;
  QThread* worker_ = nullptr;
  std::exception_ptr broke_off_;  // what ended the last scan early, set by its worker
};

// The engine of the programs: ScanRun with `code_page`, which must outlive it.
OrvintaWindow::Engine MakeScanEngine(const CodePage& code_page);

}  // namespace orvinta::window
