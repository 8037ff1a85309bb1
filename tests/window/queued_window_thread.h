// A WindowThread whose queue a test runs by hand: the test's own thread is the window's
// thread, and it runs the calls the worker posts when the test says so.
#pragma once

#include <deque>
#include <functional>

#include "app/window/window_thread.h"
#include "platform/threads.h"

namespace orvinta::window::testing {

class QueuedWindowThread : public WindowThread {
 public:
  void Post(std::function<void()> call) override {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    posted_.notify_all();
  }

  // Runs posted calls, waiting for more, until `done` holds after one of them.
  void RunUntil(const std::function<bool()>& done) {
    while (!done()) RunOne();
  }
  // Waits for the next posted call and runs it.
  void RunOne() {
    std::function<void()> call;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [&] { return !calls_.empty(); });
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
  }
  // Waits until `count` calls are queued, running none.
  void WaitForQueued(std::size_t count) {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [&] { return calls_.size() >= count; });
  }
  std::size_t queued() {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }

 private:
  Mutex mutex_;
  ConditionVariable posted_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace orvinta::window::testing
