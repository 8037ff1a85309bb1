// The native window's WindowThread: calls are queued and a message to a message-only window
// of the window's thread runs them. Messages reach that window from every message loop of
// the thread, a modal box's own included, so the figures keep moving while a box is open.
// Calls still queued when it goes never run.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>

#include "app/window/window_thread.h"
#include "platform/threads.h"

namespace orvinta::win32 {

class Win32WindowThread : public window::WindowThread {
 public:
  // Construct and destroy on the window's thread.
  Win32WindowThread();
  ~Win32WindowThread() override;
  Win32WindowThread(const Win32WindowThread&) = delete;
  Win32WindowThread& operator=(const Win32WindowThread&) = delete;

  void Post(std::function<void()> call) override;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void RunQueued();

  HWND hwnd_ = nullptr;
  Mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace orvinta::win32
