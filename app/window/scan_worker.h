// One scan at a time on a worker thread, as both window programs run it.
//
// Why a worker thread: a scan can take minutes, and the window must keep repainting and show
// its figures moving between files. The engine runs on one worker thread, one item at a time,
// and reaches the window only through WorkerUi, which waits for every prompt to be answered,
// so one prompt at a time is open, as before.
//
// Why closing is safe during a scan: Stop() raises a stop flag that (1) turns the scan's
// file service into an empty drive (StoppableFileSystem), so nothing more is listed, read or
// deleted, and (2) answers every later prompt No and drops every later message (WorkerUi).
// The engine then runs down its remaining passes at once; the destructor waits for that. A
// delete already inside the drive layer when the window closes is one atomic unlink of a
// file the user said Yes to, so nothing is ever half-deleted.
//
// Construct, use and destroy on the window's thread.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "app/window/window_thread.h"
#include "app/window/worker_ui.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/threads.h"
#include "scan/disposal.h"
#include "scan/scan_ui.h"

namespace orvinta::window {

// One scan: ScanRun with the code page bound (MakeScanEngine), or a stand-in in tests.
using Engine = std::function<void(const FileSystemFactory&, ScanUi&)>;

// The engine of the programs: ScanRun with `code_page`, which must outlive it, doing
// `disposal` with each file answered Yes.
Engine MakeScanEngine(const CodePage& code_page, Disposal disposal = Disposal::kDelete);

class ScanWorker {
 public:
  // `window_ui` serves the engine's calls on the window's thread; `window_thread` carries
  // them there. `make_fs` makes each scan's file service, which the worker wraps to obey Stop.
  ScanWorker(Engine engine, FileSystemFactory make_fs, ScanUi& window_ui,
             std::unique_ptr<WindowThread> window_thread);
  // Stops a scan under way and waits for its worker.
  ~ScanWorker();

  // How a scan ended: `broke_off` is null when the engine returned, else the exception that
  // escaped it (out of memory, a fault inside), caught on the worker so that it never aborts
  // the program.
  using Ended = std::function<void(std::exception_ptr broke_off)>;

  // What a click on Image1 does: hides Image1 at once and starts one scan on the worker.
  // `ended` runs on the window's thread once the worker has ended and the scan's last
  // figures are on the window. False, with nothing started, while a scan is under way or
  // once stopped.
  bool Start(Ended ended);
  bool running() const { return running_; }

  // The window is closing: see the top of this file.
  void Stop();

 private:
  void Finish(const Ended& ended, std::exception_ptr broke_off);

  std::unique_ptr<WindowThread> window_thread_;  // first made, last gone: see window_thread.h
  Engine engine_;
  std::atomic<bool> stop_{false};
  FileSystemFactory make_scan_fs_;
  ScanUi& window_ui_;
  WorkerUi worker_ui_;
  Thread worker_;
  bool running_ = false;
};

}  // namespace orvinta::window
