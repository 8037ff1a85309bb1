/*
 * Passes the scan's calls from a worker thread to the window thread: label and Image1 changes
 * gather in pending_ and go out in one posted Flush, while a prompt or message blocks the worker
 * in Serve until the window has run it. Stop ends both and releases a waiting worker.
 */
#include "app/form1/worker_ui.h"

#include <memory>

namespace orvinta::window {

bool WorkerUi::Serve(const std::function<void()>& serve) {
  struct Request {
    bool started = false;  // the window has begun to serve it; `serve` must stay alive
    bool done = false;
  };
  auto request = std::make_shared<Request>();
  std::unique_lock lock(mutex_);
  if (stopped_) return false;
  window_thread_.Post([this, request, &serve] {
        {
          std::lock_guard guard(mutex_);
          // The worker has already gone on without an answer, and `serve` with it.
          if (stopped_) return;
          request->started = true;
        }
        // Changes set before this prompt are applied first, so the box opens over an up-to-date
        // window.
        Flush();
        serve();
        std::lock_guard guard(mutex_);
        request->done = true;
        served_.notify_all();
      });
  // Once started, the worker waits for done even after Stop, since the posted task holds `serve`
  // by reference; a request not yet started is given up at once.
  served_.wait(lock, [&] { return request->done || (stopped_ && !request->started); });
  return request->done && !stopped_;
}

bool WorkerUi::Ask(PromptKind kind, std::u16string_view text) {
  bool yes = false;
  const bool served = Serve([&] { yes = window_ui_.Ask(kind, text); });
  // After the window has closed nothing more is agreed to.
  return served && yes;
}

void WorkerUi::Tell(DialogButtons buttons, std::u16string_view text) {
  Serve([&] { window_ui_.Tell(buttons, text); });
}

void WorkerUi::SetLabel(Label label, std::u16string_view text) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  pending_.labels[static_cast<std::size_t>(label)].emplace(text);
  PostFlushLocked();
}

void WorkerUi::SetImage1Visible(bool visible) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  pending_.image1_visible = visible;
  PostFlushLocked();
}

void WorkerUi::PostFlushLocked() {
  // One posted Flush carries every change made before it runs; Flush clears this flag under the
  // lock.
  if (flush_posted_) return;
  flush_posted_ = true;
  window_thread_.Post([this] { Flush(); });
}

void WorkerUi::Flush() {
  Pending pending;
  {
    std::lock_guard lock(mutex_);
    flush_posted_ = false;
    if (stopped_) return;
    std::swap(pending, pending_);
  }
  for (std::size_t i = 0; i < pending.labels.size(); ++i) {
    if (pending.labels[i]) window_ui_.SetLabel(static_cast<Label>(i), *pending.labels[i]);
  }
  if (pending.image1_visible) window_ui_.SetImage1Visible(*pending.image1_visible);
}

void WorkerUi::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  served_.notify_all();
}

}  // namespace orvinta::window
