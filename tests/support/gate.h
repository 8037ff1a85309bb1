// A one-shot gate that one thread waits at until another opens it: how the tests hold a scan
// on its worker thread at a chosen point while the window's side acts.
#pragma once

#include "platform/threads.h"

namespace orvinta::testing {

class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  Mutex mutex_;
  ConditionVariable opened_;
  bool open_ = false;
};

}  // namespace orvinta::testing
