// The programs' threads, locks and waits (platform/threads.h): on Windows our own layer over
// critical sections and one event, which must behave as the standard one does.
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace orvinta {
namespace {

// Waiters with different conditions on one variable: each wakes once its own condition holds,
// however many notify_all calls come and go while others still wait; none is left waiting.
TEST(Threads, WaitersOfDifferentConditionsAllWakeInTurn) {
  Mutex mutex;
  ConditionVariable changed;
  int stage = 0;
  std::vector<int> woke;
  std::vector<Thread> waiters;
  for (int wanted = 3; wanted >= 1; --wanted) {
    waiters.emplace_back([&, wanted] {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return stage >= wanted; });
      woke.push_back(wanted);
    });
  }
  for (int next = 1; next <= 3; ++next) {
    std::lock_guard lock(mutex);
    stage = next;
    changed.notify_all();
  }
  for (Thread& waiter : waiters) waiter.join();
  ASSERT_EQ(woke.size(), 3u);
}

// Two threads hand a turn back and forth many times: a notify_all that came between a
// waiter's look at its condition and its wait would leave both waiting for ever.
TEST(Threads, AHandOverIsNeverLost) {
  Mutex mutex;
  ConditionVariable turned;
  int turn = 0;
  constexpr int kTurns = 2000;
  Thread other([&] {
    for (int i = 1; i < kTurns; i += 2) {
      std::unique_lock lock(mutex);
      turned.wait(lock, [&] { return turn == i; });
      turn = i + 1;
      turned.notify_all();
    }
  });
  for (int i = 0; i < kTurns; i += 2) {
    std::unique_lock lock(mutex);
    turned.wait(lock, [&] { return turn == i; });
    turn = i + 1;
    turned.notify_all();
  }
  other.join();
  EXPECT_EQ(turn, kTurns);
}

}  // namespace
}  // namespace orvinta
