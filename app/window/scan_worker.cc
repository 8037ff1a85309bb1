#include "app/window/scan_worker.h"

#include "app/window/stoppable_file_system.h"
#include "scan/scan_run.h"

namespace orvinta::window {

Engine MakeScanEngine(const CodePage& code_page, Disposal disposal) {
  return [&code_page, disposal](const FileSystemFactory& make_fs, ScanUi& ui) {
    RunScan(make_fs, ui, code_page, disposal);
  };
}

ScanWorker::ScanWorker(Engine engine, FileSystemFactory make_fs, ScanUi& window_ui,
                       std::unique_ptr<WindowThread> window_thread)
    : window_thread_(std::move(window_thread)),
      engine_(std::move(engine)),
      make_scan_fs_(StoppableFactory(std::move(make_fs), stop_)),
      window_ui_(window_ui),
      worker_ui_(window_ui, *window_thread_) {}

ScanWorker::~ScanWorker() {
  Stop();
  if (worker_.joinable()) worker_.join();
}

bool ScanWorker::Start(Ended ended) {
  if (running_ || stop_.load(std::memory_order_acquire)) return false;
  window_ui_.SetStartPictureVisible(false);
  running_ = true;
  worker_ = Thread([this, ended = std::move(ended)] {
    std::exception_ptr broke_off;
    // An exception must not leave the worker (that would abort the program): it is carried
    // to the window's thread, which tells the user.
    try {
      engine_(make_scan_fs_, worker_ui_);
    } catch (...) {
      broke_off = std::current_exception();
    }
    window_thread_->Post([this, ended, broke_off] { Finish(ended, broke_off); });
  });
  return true;
}

void ScanWorker::Finish(const Ended& ended, std::exception_ptr broke_off) {
  worker_.join();
  running_ = false;
  // Whatever the scan's last label updates were, they are on screen before anyone hears of
  // the end.
  worker_ui_.Flush();
  if (ended) ended(broke_off);
}

void ScanWorker::Stop() {
  stop_.store(true, std::memory_order_release);
  worker_ui_.Stop();
}

}  // namespace orvinta::window
