// The Qt window's WindowThread: calls are queued to an object that lives on the window's
// thread, and Qt drops those still queued when the object goes.
#pragma once

#include <QObject>

#include "app/window/window_thread.h"

namespace orvinta::qt {

class QtWindowThread : public window::WindowThread {
 public:
  // Construct on the window's thread.
  QtWindowThread() = default;
  void Post(std::function<void()> call) override {
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
  }

 private:
  QObject context_;
};

}  // namespace orvinta::qt
