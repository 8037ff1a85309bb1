// The scan's worker thread and its port, without any toolkit: the test's own thread is the
// window's thread, and it runs the calls the worker posts when the test says so.
#include "app/window/scan_worker.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "scan/scan_counters.h"
#include "scan/texts.h"
#include "tests/scan/recording_ui.h"
#include "tests/support/gate.h"
#include "tests/window/queued_window_thread.h"

namespace orvinta::window {
namespace {

using orvinta::testing::Gate;
using orvinta::testing::RecordingUi;
using testing::QueuedWindowThread;

// The window's port, which may close the window while a box is open.
class WindowPort : public RecordingUi {
 public:
  std::function<void()> while_asking;
  bool Ask(PromptKind kind, std::u16string_view text) override {
    if (while_asking) while_asking();
    return RecordingUi::Ask(kind, text);
  }
};

// A worker whose scans have no drive (what a closed window does to the drive is the window
// program's case: window_program_test.cc).
struct Fixture {
  explicit Fixture(Engine engine) {
    auto owned = std::make_unique<QueuedWindowThread>();
    thread = owned.get();
    worker = std::make_unique<ScanWorker>(
        std::move(engine), [] { return std::unique_ptr<FileSystemService>(); }, ui,
        std::move(owned));
  }
  WindowPort ui;
  QueuedWindowThread* thread = nullptr;
  std::unique_ptr<ScanWorker> worker;
};

TEST(ScanWorkerTest, LabelsAreStateTheWindowShowsTheNewestOfEachOnce) {
  Gate figures_set;
  Fixture f([&](const FileSystemFactory&, ScanUi& ui) {
    for (int i = 1; i <= 1000; ++i) ui.SetField(Field::kChecked, ToDigits(std::uint64_t(i)));
    ui.SetField(Field::kStatus, texts::kStatusScanning);
    figures_set.Open();
  });
  bool ended = false;
  ASSERT_TRUE(f.worker->Start([&](std::exception_ptr) { ended = true; }));
  figures_set.Wait();
  f.thread->RunUntil([&] { return ended; });
  // A thousand updates made one trip to the window, not a thousand.
  EXPECT_EQ(f.ui.log(), (std::vector<std::string>{"start hidden", "checked: 1000",
                                                  "status: Начато сканирование"}));
  EXPECT_FALSE(f.worker->running());
}

TEST(ScanWorkerTest, APromptWaitsForItsAnswerAndFindsTheNewestFiguresOnScreen) {
  std::vector<bool> answers;
  Fixture f([&](const FileSystemFactory&, ScanUi& ui) {
    ui.SetField(Field::kFound, u"1");
    answers.push_back(ui.Ask(PromptKind::kFound, u"C:\\a.exe. Удалить?"));
    ui.SetField(Field::kDeleted, u"1");
    ui.Tell(MessageKind::kInformation, texts::kScanFinished);
  });
  f.ui.answers = {true};
  bool ended = false;
  ASSERT_TRUE(f.worker->Start([&](std::exception_ptr) { ended = true; }));
  f.thread->RunUntil([&] { return ended; });
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(f.ui.log(), (std::vector<std::string>{
                            "start hidden", "found: 1", "ask found: C:\\a.exe. Удалить? -> yes",
                            "deleted: 1", "tell information: Сканирование успешно завершено."}));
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
    ui.SetField(Field::kChecked, u"7");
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
  EXPECT_EQ(f.ui.log(), (std::vector<std::string>{"start hidden", "checked: 7"}));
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
    ui.SetField(Field::kStatus, texts::kStatusDone);
    ui.Tell(MessageKind::kInformation, texts::kScanFinished);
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
  EXPECT_EQ(f.ui.log(), std::vector<std::string>{"start hidden"});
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

}  // namespace
}  // namespace orvinta::window
