/*
 * Carries a worker thread's ScanUi calls to the window's thread. Prompts, messages and notes go
 * through Serve, which posts the call and blocks the worker until the window has run it or Stop
 * releases it. Fields and the start picture are only recorded under mutex_, with flush_posted_
 * keeping at most one Flush queued. Every served call flushes first, so the figures are current
 * before a prompt appears.
 */
#include "app/window/worker_ui.h"

#include <memory>

namespace orvinta::window {

bool WorkerUi::Serve(const std::function<void()>& serve) {
  struct Request {
    bool started = false;  // the window has begun to serve it; `serve` must stay alive
    bool done = false;
  };
  // Shared, so the posted call can still mark the request after Serve has returned on Stop.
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
        Flush();
        serve();
        std::lock_guard guard(mutex_);
        request->done = true;
        served_.notify_all();
      });
  // Wakes once served, or once stopped before the window began; a call already started is waited
  // for, since it still uses serve.
  served_.wait(lock, [&] { return request->done || (stopped_ && !request->started); });
  return request->done && !stopped_;
}

bool WorkerUi::Ask(PromptKind kind, std::u16string_view text) {
  bool yes = false;
  const bool served = Serve([&] { yes = window_ui_.Ask(kind, text); });
  // After the window has closed nothing more is agreed to.
  return served && yes;
}

void WorkerUi::Tell(MessageKind kind, std::u16string_view text) {
  Serve([&] { window_ui_.Tell(kind, text); });
}

void WorkerUi::DeletionTried(std::u16string_view path, const DeletionOutcome& outcome) {
  Serve([&] { window_ui_.DeletionTried(path, outcome); });
}

void WorkerUi::ScanLeaves(const LeftToDo& left) {
  Serve([&] { window_ui_.ScanLeaves(left); });
}

void WorkerUi::SetField(Field field, std::u16string_view text) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  // Only the newest text per field survives: three calls before a flush show just the last.
  pending_.fields[static_cast<std::size_t>(field)].emplace(text);
  PostFlushLocked();
}

void WorkerUi::SetStartPictureVisible(bool visible) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  pending_.start_visible = visible;
  PostFlushLocked();
}

void WorkerUi::PostFlushLocked() {
  if (flush_posted_) return;
  flush_posted_ = true;
  window_thread_.Post([this] { Flush(); });
}

void WorkerUi::Flush() {
  Pending pending;
  {
    std::lock_guard lock(mutex_);
    // Cleared under the lock with the swap, so any later value queues a fresh flush.
    flush_posted_ = false;
    if (stopped_) return;
    std::swap(pending, pending_);
  }
  for (std::size_t i = 0; i < pending.fields.size(); ++i) {
    if (pending.fields[i]) window_ui_.SetField(static_cast<Field>(i), *pending.fields[i]);
  }
  if (pending.start_visible) window_ui_.SetStartPictureVisible(*pending.start_visible);
}

void WorkerUi::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  served_.notify_all();
}

}  // namespace orvinta::window
