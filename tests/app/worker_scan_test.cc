// The window's side of a scan on its worker thread, with a stand-in engine that talks to the
// port the way a ScanRun does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/window/orvinta_window.h"
#include "scan/scan_counters.h"
#include "scan/texts.h"
#include "tests/app/scripted_dialog.h"
#include "tests/support/gate.h"

namespace orvinta::window {
namespace {

using orvinta::testing::Gate;
using testing::ScriptedDialog;

// Runs the window's event loop until the scan's worker has ended.
void WaitForScanEnd(OrvintaWindow& window) {
  if (!window.scanning()) return;
  QEventLoop loop;
  QObject::connect(&window, &OrvintaWindow::scanFinished, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the window's event loop until `done` holds.
void SpinUntil(const std::function<bool()>& done) {
  while (!done())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

FileSystemFactory NoDrive() {
  return [] { return std::unique_ptr<FileSystemService>(); };
}

TEST(WorkerScanTest, FiguresReachTheScreenBetweenFilesWithoutAnyPrompt) {
  // The engine sets a figure and then waits until the window has shown it, file after file:
  // this only ends if the window repaints its labels while the scan is still running.
  constexpr int kFiles = 5;
  Gate gates[kFiles];
  ScriptedDialog dialog;
  OrvintaWindow window(
      [&](const FileSystemFactory&, ScanUi& ui) {
        for (int i = 0; i < kFiles; ++i) {
          ui.SetLabel(Label::kLabel2, ToDigits(static_cast<std::uint64_t>(i + 1)));
          gates[i].Wait();
        }
      },
      NoDrive(), &dialog);
  ASSERT_TRUE(window.StartScan());
  for (int i = 0; i < kFiles; ++i) {
    const QString expected = QString::number(i + 1);
    SpinUntil([&] { return window.form().label(Label::kLabel2).text() == expected; });
    EXPECT_TRUE(window.scanning());
    gates[i].Open();
  }
  WaitForScanEnd(window);
  EXPECT_TRUE(dialog.shown.empty());
}

TEST(WorkerScanTest, ImageOneIsHiddenForTheWholeRunAndNoSecondRunStarts) {
  int runs = 0;
  ScriptedDialog dialog;
  OrvintaWindow window(
      [&](const FileSystemFactory&, ScanUi& ui) {
        ++runs;
        ui.SetImage1Visible(false);
        ui.SetLabel(Label::kLabel11, texts::kStatusScanning);
        EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\a.exe. Удалить?"));
        ui.SetLabel(Label::kLabel11, texts::kStatusDone);
        ui.Tell(DialogButtons::kOkInformation, texts::kScanFinished);
        ui.SetImage1Visible(true);
      },
      NoDrive(), &dialog);
  dialog.Attach(window.form());
  dialog.OnShow([&](std::size_t) {
    // A click now changes nothing: the run is still going on.
    emit window.form().image1().clicked();
    EXPECT_FALSE(window.StartScan());
  });
  emit window.form().image1().clicked();
  EXPECT_TRUE(window.form().image1().isHidden());
  WaitForScanEnd(window);

  EXPECT_EQ(runs, 1);
  ASSERT_EQ(dialog.shown.size(), 2u);
  for (const auto& box : dialog.shown) {
    EXPECT_TRUE(box.image1_hidden);
    EXPECT_EQ(box.title, texts::kTitle);
  }
  EXPECT_EQ(dialog.shown[0].buttons, DialogButtons::kYesNoExclamation);
  EXPECT_EQ(dialog.shown[0].status, QStringLiteral(u"Начато сканирование"));
  EXPECT_EQ(dialog.shown[1].buttons, DialogButtons::kOkInformation);
  EXPECT_EQ(dialog.shown[1].status, QStringLiteral(u"Сканирование завершено"));
  EXPECT_FALSE(window.form().image1().isHidden());

  // Once the run is over, the next click starts a new one.
  EXPECT_TRUE(window.StartScan());
  WaitForScanEnd(window);
  EXPECT_EQ(runs, 2);
}

TEST(WorkerScanTest, AfterTheWindowClosesEveryPromptIsNoAndNothingMoreIsShown) {
  std::vector<bool> answers;
  ScriptedDialog dialog(/*yes=*/true);
  OrvintaWindow window(
      [&](const FileSystemFactory&, ScanUi& ui) {
        for (int i = 0; i < 3; ++i) answers.push_back(ui.Ask(PromptKind::kSuspicious, u"x"));
        ui.SetLabel(Label::kLabel11, texts::kStatusDone);
        ui.Tell(DialogButtons::kOkInformation, texts::kScanFinished);
      },
      NoDrive(), &dialog);
  window.form().show();
  // The user answers Yes to the first prompt but closes the window while it is open.
  dialog.OnShow([&](std::size_t) { window.form().close(); });
  ASSERT_TRUE(window.StartScan());
  WaitForScanEnd(window);

  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(dialog.shown.size(), 1u);
  EXPECT_FALSE(window.StartScan());
}

}  // namespace
}  // namespace orvinta::window
