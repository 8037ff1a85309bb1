// How a scan's worker reaches the window's thread, whatever the toolkit: Post queues a call
// that the window's thread runs later from its event loop, calls in the order posted. Calls
// still queued when the WindowThread is destroyed never run, so a call may safely use what
// lives as long as its WindowThread.
#pragma once

#include <functional>

namespace orvinta::window {

class WindowThread {
 public:
  virtual ~WindowThread() = default;
  // Safe to call from any thread.
  virtual void Post(std::function<void()> call) = 0;
};

}  // namespace orvinta::window
