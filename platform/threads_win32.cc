#include <windows.h>
#include <process.h>

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "platform/threads.h"

namespace orvinta {

struct Mutex::Section {
  CRITICAL_SECTION section;
};

Mutex::Mutex() : section_(std::make_unique<Section>()) {
  ::InitializeCriticalSection(&section_->section);
}

Mutex::~Mutex() { ::DeleteCriticalSection(&section_->section); }

void Mutex::lock() { ::EnterCriticalSection(&section_->section); }

void Mutex::unlock() { ::LeaveCriticalSection(&section_->section); }

ConditionVariable::ConditionVariable() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (event_ == nullptr) std::abort();  // no handle left for one event: nothing can go on
}

ConditionVariable::~ConditionVariable() { ::CloseHandle(event_); }

void ConditionVariable::notify_all() {
  if (waiting_ == 0) return;
  released_ = waiting_;
  ++generation_;
  ::SetEvent(event_);
}

void ConditionVariable::WaitOnce(std::unique_lock<Mutex>& lock) {
  // Counted in before the lock goes, so a notify_all after that point releases this waiter
  // and keeps the event set until it is out. A waiter that comes in while the event is still
  // set for others wakes at once and waits again, until the last released one resets it.
  ++waiting_;
  const unsigned generation = generation_;
  while (true) {
    lock.unlock();
    ::WaitForSingleObject(event_, INFINITE);
    lock.lock();
    if (released_ > 0 && generation_ != generation) break;
  }
  --waiting_;
  if (--released_ == 0) ::ResetEvent(event_);
}

namespace {

unsigned __stdcall RunBody(void* body) {
  std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return 0;
}

}  // namespace

Thread::Thread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  // _beginthreadex rather than CreateThread: the C runtime's own data for the thread is
  // set up and freed with it.
  const std::uintptr_t handle = ::_beginthreadex(nullptr, 0, &RunBody, owned.get(), 0, nullptr);
  if (handle == 0)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "cannot start a thread");
  owned.release();
  handle_ = reinterpret_cast<void*>(handle);
}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (joinable()) std::abort();
  handle_ = other.handle_;
  other.handle_ = nullptr;
  return *this;
}

Thread::~Thread() {
  if (joinable()) std::abort();
}

void Thread::join() {
  ::WaitForSingleObject(handle_, INFINITE);
  ::CloseHandle(handle_);
  handle_ = nullptr;
}

}  // namespace orvinta
