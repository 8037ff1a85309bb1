// The engine's port for a scan that runs on a worker thread: every call is carried over to
// the window's thread (WindowThread) and served there by the window's own ScanUi.
//
// - Labels and Image1 are state, not events: a call records the newest value and at most one
//   update is queued at a time, so a fast scan never floods the window's event queue and
//   the window shows the latest figures each time it gets to run.
// - A prompt or message waits on the worker until the window has answered it; the pending
//   figures are put on screen first, so a prompt never shows stale figures.
// - Stop() (the window is closing) releases a worker still waiting for its turn at once and
//   makes every later call return without the window: prompts answer No, messages and fields
//   are dropped. A box already open is answered first (closing the window ends its loop), and
//   its answer then counts as No. The worker therefore never waits on a window that is gone.
//
// Construct and destroy on the window's thread; the ScanUi calls come from one worker thread.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/window/window_thread.h"
#include "platform/threads.h"
#include "scan/scan_ui.h"

namespace orvinta::window {

class WorkerUi : public ScanUi {
 public:
  WorkerUi(ScanUi& window_ui, WindowThread& window_thread)
      : window_ui_(window_ui), window_thread_(window_thread) {}

  bool Ask(PromptKind kind, std::u16string_view text) override;
  void Tell(MessageKind kind, std::u16string_view text) override;
  void SetField(Field field, std::u16string_view text) override;
  void SetStartPictureVisible(bool visible) override;
  // Each waits, as a prompt does, until the window has taken note of it.
  void DeletionTried(std::u16string_view path, const DeletionOutcome& outcome) override;
  void ScanLeaves(const LeftToDo& left) override;

  // Called on the window's thread when the window closes.
  void Stop();
  // Puts the pending fields and the start picture on the window now (window's thread).
  void Flush();

 private:
  struct Pending {
    std::array<std::optional<std::u16string>, kFieldCount> fields;
    std::optional<bool> start_visible;
  };
  // Runs `serve` on the window's thread and waits for it, unless stopped first. Answers
  // whether it ran.
  bool Serve(const std::function<void()>& serve);
  void PostFlushLocked();

  ScanUi& window_ui_;
  WindowThread& window_thread_;
  Mutex mutex_;
  ConditionVariable served_;
  bool stopped_ = false;
  bool flush_posted_ = false;
  Pending pending_;
};

}  // namespace orvinta::window
