// GoogleTest's Notification for a Windows build whose C++ runtime has no std::mutex (the win32
// thread model): the one class of GoogleTest that needs it, over a Win32 event
// (gtest_notification.cc). The cross build puts this header before every source of GoogleTest
// and of the tests, with GTEST_HAS_NOTIFICATION_ so that GoogleTest takes this one
// (cmake/cross-dependencies.cmake). It includes nothing: <windows.h> here would rename the
// tests' own functions by its macros.
#pragma once

namespace testing::internal {

class Notification {
 public:
  Notification();
  ~Notification();
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify();
  void WaitForNotification();

 private:
  void* event_;
};

}  // namespace testing::internal
