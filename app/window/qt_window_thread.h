// The Qt window's WindowThread: calls are queued to an object that lives on the window's
// thread, and Qt drops those still queued when the object goes.
#pragma once

#include <QObject>

#include "app/form1/window_thread.h"

namespace orvinta::window {

class QtWindowThread : public WindowThread {
 public:
  // Construct on the window's thread.
  QtWindowThread() = default;
  void Post(std::function<void()> call) override {
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
  }

 private:
  QObject context_;
};

}  // namespace orvinta::window
