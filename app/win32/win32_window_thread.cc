#include "app/win32/win32_window_thread.h"

namespace orvinta::win32 {

namespace {

constexpr wchar_t kClassName[] = L"OrvintaWindowThread";
constexpr UINT kRunQueued = WM_APP;

}  // namespace

Win32WindowThread::Win32WindowThread() {
  WNDCLASSEXW queue{};
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &queue)) {
    queue.cbSize = sizeof queue;
    queue.lpfnWndProc = &Procedure;
    queue.hInstance = GetModuleHandleW(nullptr);
    queue.lpszClassName = kClassName;
    RegisterClassExW(&queue);
  }
  hwnd_ = CreateWindowExW(0, kClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32WindowThread::~Win32WindowThread() {
  // Its messages still in the thread's queue go with it.
  DestroyWindow(hwnd_);
}

void Win32WindowThread::Post(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
  PostMessageW(hwnd_, kRunQueued, 0, 0);
}

void Win32WindowThread::RunQueued() {
  // One call at a time, taken out under the lock and run outside it: a call may open a box
  // whose loop comes back here for the calls queued after it.
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
  }
}

LRESULT CALLBACK Win32WindowThread::Procedure(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  auto* thread = reinterpret_cast<Win32WindowThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == kRunQueued && thread != nullptr) {
    thread->RunQueued();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace orvinta::win32
