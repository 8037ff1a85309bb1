// The threads, locks and waits of the programs: the standard library's on Linux; on Windows a
// small layer of our own over Win32 calls that every Windows from XP on has (critical
// sections, events, _beginthreadex), with the same names and shape as the standard ones.
//
// Why our own on Windows: the MinGW runtime that brings std::thread (winpthreads) imports
// GetTickCount64, which Windows XP's kernel32 lacks, so a program linked with it never
// starts there; the runtime without it has no std::thread, std::mutex or
// std::condition_variable at all. The programs need only what is below: one worker thread
// per scan, locks, and waits for a condition told by NotifyAll.
//
//   Mutex mutex;
//   ConditionVariable changed;
//   Thread worker([&] { std::lock_guard lock(mutex); done = true; changed.notify_all(); });
//   std::unique_lock lock(mutex);
//   changed.wait(lock, [&] { return done; });
//   lock.unlock();
//   worker.join();
#pragma once

#ifndef _WIN32

#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvinta {

using Mutex = std::mutex;
using ConditionVariable = std::condition_variable;
using Thread = std::thread;

}  // namespace orvinta

#else

#include <functional>
#include <memory>
#include <mutex>  // std::lock_guard and std::unique_lock, which take any lock

namespace orvinta {

// A lock that one thread holds at a time (a critical section); not recursive by contract.
class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void lock();
  void unlock();

 private:
  struct Section;
  std::unique_ptr<Section> section_;
};

// Waits, with a Mutex held, until a condition holds that another thread makes true under the
// same Mutex and then tells with notify_all, the Mutex still held (unlike the standard one,
// which may be told after the lock is gone).
class ConditionVariable {
 public:
  ConditionVariable();
  ~ConditionVariable();
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  template <typename Predicate>
  void wait(std::unique_lock<Mutex>& lock, Predicate holds) {
    while (!holds()) WaitOnce(lock);
  }
  void notify_all();

 private:
  // Lets go of the lock until the next notify_all, then takes it again.
  void WaitOnce(std::unique_lock<Mutex>& lock);

  // Set by notify_all (manual reset), reset by the last of the waiters it released. All the
  // counts are kept under the waiters' Mutex.
  void* event_;
  int waiting_ = 0;
  int released_ = 0;  // waiters the last notify_all released that are not out yet
  unsigned generation_ = 0;  // notify_all calls so far
};

// One thread running one function. Join it before it goes (as with std::thread, a thread
// still joinable at destruction ends the program).
class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> body);
  Thread(Thread&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Thread& operator=(Thread&& other) noexcept;
  ~Thread();

  bool joinable() const { return handle_ != nullptr; }
  void join();

 private:
  void* handle_ = nullptr;
};

}  // namespace orvinta

#endif
