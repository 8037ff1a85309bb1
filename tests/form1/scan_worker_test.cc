// The scan's worker thread and its port, without any toolkit: the test's own thread is the
// window's thread, and it runs the calls the worker posts when the test says so.
#include "app/form1/scan_worker.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>

#include "platform/memory_file_system.h"
#include "platform/threads.h"
#include "scan/scan_counters.h"
#include "scan/texts.h"
#include "tests/scan/recording_ui.h"
#include "tests/support/gate.h"

namespace orvinta::window {
namespace {

using testing::Gate;
using testing::RecordingUi;

// A window thread whose queue the test runs by hand.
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

// The window's port, which may close the window while a box is open.
class WindowPort : public RecordingUi {
 public:
  std::function<void()> while_asking;
  bool Ask(PromptKind kind, std::u16string_view text) override {
    if (while_asking) while_asking();
    return RecordingUi::Ask(kind, text);
  }
};

FileSystemFactory NoDrive() {
  return [] { return std::unique_ptr<FileSystemService>(); };
}

struct Fixture {
  explicit Fixture(Engine engine, FileSystemFactory make_fs = NoDrive()) {
    auto owned = std::make_unique<QueuedWindowThread>();
    thread = owned.get();
    worker = std::make_unique<ScanWorker>(std::move(engine), std::move(make_fs), ui,
                                          std::move(owned));
  }
  WindowPort ui;
  QueuedWindowThread* thread = nullptr;
  std::unique_ptr<ScanWorker> worker;
};

TEST(ScanWorkerTest, LabelsAreStateTheWindowShowsTheNewestOfEachOnce) {
  Gate figures_set;
  Fixture f([&](const FileSystemFactory&, ScanUi& ui) {
    for (int i = 1; i <= 1000; ++i) ui.SetLabel(Label::kLabel2, ToDigits(std::uint64_t(i)));
    ui.SetLabel(Label::kLabel11, texts::kStatusScanning);
    figures_set.Open();
  });
  bool ended = false;
  ASSERT_TRUE(f.worker->Start([&](std::exception_ptr) { ended = true; }));
  figures_set.Wait();
  f.thread->RunUntil([&] { return ended; });
  // A thousand updates made one trip to the window, not a thousand.
  EXPECT_EQ(f.ui.log(), (std::vector<std::string>{"image1 hidden", "label 2: 1000",
                                                  "label 11: Начато сканирование"}));
  EXPECT_FALSE(f.worker->running());
}

TEST(ScanWorkerTest, APromptWaitsForItsAnswerAndFindsTheNewestFiguresOnScreen) {
  std::vector<bool> answers;
  Fixture f([&](const FileSystemFactory&, ScanUi& ui) {
    ui.SetLabel(Label::kLabel4, u"1");
    answers.push_back(ui.Ask(PromptKind::kFound, u"C:\\a.exe. Удалить?"));
    ui.SetLabel(Label::kLabel10, u"1");
    ui.Tell(DialogButtons::kOkInformation, texts::kScanFinished);
  });
  f.ui.answers = {true};
  bool ended = false;
  ASSERT_TRUE(f.worker->Start([&](std::exception_ptr) { ended = true; }));
  f.thread->RunUntil([&] { return ended; });
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(f.ui.log(),
            (std::vector<std::string>{"image1 hidden", "label 4: 1",
                                      "ask found: C:\\a.exe. Удалить? -> yes", "label 10: 1",
                                      "tell information: Сканирование успешно завершено."}));
}

TEST(ScanWorkerTest, OneScanAtATimeAndTheNextOnceItHasEnded) {
  Gate release;
  int runs = 0;
  Fixture f([&](const FileSystemFactory&, ScanUi&) {
    ++runs;
    release.Wait();
  });
  bool ended = false;
  ASSERT_TRUE(f.worker->Start([&](std::exception_ptr) { ended = true; }));
  EXPECT_TRUE(f.worker->running());
  EXPECT_FALSE(f.worker->Start({}));
  release.Open();
  f.thread->RunUntil([&] { return ended; });
  EXPECT_FALSE(f.worker->running());
  ended = false;
  ASSERT_TRUE(f.worker->Start([&](std::exception_ptr) { ended = true; }));
  f.thread->RunUntil([&] { return ended; });
  EXPECT_EQ(runs, 2);
}

TEST(ScanWorkerTest, AnExceptionInTheEngineReachesTheWindowsThreadAndTheWorkerEnds) {
  Fixture f([](const FileSystemFactory&, ScanUi& ui) {
    ui.SetLabel(Label::kLabel2, u"7");
    throw std::runtime_error("bad lock");
  });
  std::exception_ptr broke_off;
  bool ended = false;
  ASSERT_TRUE(f.worker->Start([&](std::exception_ptr e) {
    broke_off = e;
    ended = true;
  }));
  f.thread->RunUntil([&] { return ended; });
  ASSERT_NE(broke_off, nullptr);
  EXPECT_THROW(std::rethrow_exception(broke_off), std::runtime_error);
  EXPECT_FALSE(f.worker->running());
  // The figures up to the failure are on the window before it hears of it.
  EXPECT_EQ(f.ui.log(), (std::vector<std::string>{"image1 hidden", "label 2: 7"}));
  // A scan that ended normally says so with no exception.
  ended = false;
  Fixture g([](const FileSystemFactory&, ScanUi&) {});
  ASSERT_TRUE(g.worker->Start([&](std::exception_ptr e) {
    broke_off = e;
    ended = true;
  }));
  g.thread->RunUntil([&] { return ended; });
  EXPECT_EQ(broke_off, nullptr);
}

TEST(ScanWorkerTest, ClosingWithAPromptQueuedAnswersNoAndDropsEverythingAfter) {
  std::vector<bool> answers;
  Gate asked_twice;
  Fixture f([&](const FileSystemFactory&, ScanUi& ui) {
    answers.push_back(ui.Ask(PromptKind::kFound, u"first"));
    answers.push_back(ui.Ask(PromptKind::kSuspicious, u"second"));
    ui.SetLabel(Label::kLabel11, texts::kStatusDone);
    ui.Tell(DialogButtons::kOkInformation, texts::kScanFinished);
    asked_twice.Open();
  });
  f.ui.answers = {true, true};
  ASSERT_TRUE(f.worker->Start({}));
  // The worker waits for the window with its first prompt queued; the window closes first.
  f.thread->WaitForQueued(1);
  f.worker->Stop();
  asked_twice.Wait();
  // What was queued before the close finds the window gone and shows nothing.
  while (f.thread->queued() > 0) f.thread->RunOne();
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(f.ui.log(), std::vector<std::string>{"image1 hidden"});
  EXPECT_FALSE(f.worker->Start({}));
}

TEST(ScanWorkerTest, ClosingWhileABoxIsOpenTurnsItsYesIntoNo) {
  std::vector<bool> answers;
  Fixture f([&](const FileSystemFactory&, ScanUi& ui) {
    answers.push_back(ui.Ask(PromptKind::kFound, u"first"));
    answers.push_back(ui.Ask(PromptKind::kFound, u"second"));
  });
  f.ui.answers = {true, true};
  f.ui.while_asking = [&] { f.worker->Stop(); };
  ASSERT_TRUE(f.worker->Start({}));
  f.thread->WaitForQueued(1);
  f.thread->RunOne();
  f.worker.reset();  // waits for the worker, which must not wait for the window
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(f.ui.prompts().size(), 1u);
}

TEST(ScanWorkerTest, ClosingEmptiesTheScansDriveAndTheWorkerEndsWithoutTheWindow) {
  constexpr std::u16string_view kFile = u"C:\\windows\\a.exe";
  MemoryDrive drive;
  drive.AddFile(kFile, "x");
  Gate stopped;
  std::vector<bool> seen;
  Fixture f(
      [&](const FileSystemFactory& make_fs, ScanUi& ui) {
        std::unique_ptr<FileSystemService> fs = make_fs();
        seen.push_back(fs->FileExists(kFile));
        ui.SetLabel(Label::kLabel2, u"1");
        stopped.Wait();
        seen.push_back(fs->FileExists(kFile));
        Result<FileObject> file = fs->GetFile(kFile);
        seen.push_back(file.has_value());
      },
      drive.Factory());
  ASSERT_TRUE(f.worker->Start({}));
  f.thread->WaitForQueued(1);
  f.worker->Stop();
  stopped.Open();
  // The window's thread runs nothing more; the worker still ends.
  f.worker.reset();
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(drive.Contains(kFile));
}

}  // namespace
}  // namespace orvinta::window
