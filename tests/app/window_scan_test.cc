// Whole scans and the start-up check through the window, on the in-memory drive, with the
// message boxes answered by the test.
#include <gtest/gtest.h>

#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <functional>
#include <new>
#include <stdexcept>

#include "app/window/orvinta_window.h"
#include "app/window/qt_text.h"
#include "platform/code_page.h"
#include "platform/memory_file_system.h"
#include "scan/texts.h"
#include "tests/app/scripted_dialog.h"
#include "tests/support/installed_drive.h"

namespace orvinta::window {
namespace {

using orvinta::testing::InstalledDrive;
using orvinta::testing::kHelpHta;
using orvinta::testing::kNotepad;
using orvinta::testing::Windows1251;
using testing::ScriptedDialog;

constexpr std::u16string_view kHelpPrompt =
    u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";

class WindowScanTest : public ::testing::Test {
 protected:
  void Open(MemoryDrive drive, bool yes) {
    drive_ = std::move(drive);
    dialog_ = std::make_unique<ScriptedDialog>(yes);
    window_ = std::make_unique<OrvintaWindow>(MakeScanEngine(Windows1251()), drive_.Factory(),
                                              dialog_.get());
    dialog_->Attach(window_->form());
  }

  // A click on Image1, then the window's event loop until the scan's worker has ended.
  void ClickAndWait() {
    emit window_->form().image1().clicked();
    ASSERT_TRUE(window_->scanning());
    QEventLoop loop;
    QObject::connect(window_.get(), &OrvintaWindow::scanFinished, &loop, &QEventLoop::quit);
    loop.exec();
  }

  QString Text(Label label) { return window_->form().label(label).text(); }

  MemoryDrive drive_;
  std::unique_ptr<ScriptedDialog> dialog_;
  std::unique_ptr<OrvintaWindow> window_;
};

TEST_F(WindowScanTest, WholeScanAnsweredYes) {
  Open(InstalledDrive(), /*yes=*/true);
  ASSERT_TRUE(window_->Load(Windows1251()));
  EXPECT_EQ(Text(Label::kLabel7), QStringLiteral(u"Антивирусная база: 2007-05-12"));
  ClickAndWait();

  ASSERT_EQ(dialog_->shown.size(), 2u);
  const auto& prompt = dialog_->shown[0];
  EXPECT_EQ(prompt.text, kHelpPrompt);
  EXPECT_EQ(prompt.buttons, DialogButtons::kYesNoExclamation);
  EXPECT_EQ(prompt.title, u"Orvinta AntiVirus");
  EXPECT_TRUE(prompt.image1_hidden);
  EXPECT_EQ(prompt.status, QStringLiteral(u"Начато сканирование"));
  // help.hta is the first file: no figure has been refreshed yet.
  EXPECT_EQ(prompt.checked, QString());
  EXPECT_EQ(prompt.found, QString());

  const auto& final_message = dialog_->shown[1];
  EXPECT_EQ(final_message.text, u"Сканирование успешно завершено.");
  EXPECT_EQ(final_message.buttons, DialogButtons::kOkInformation);
  EXPECT_TRUE(final_message.image1_hidden);
  EXPECT_EQ(final_message.status, QStringLiteral(u"Сканирование завершено"));

  EXPECT_EQ(Text(Label::kLabel2), QStringLiteral("2"));
  EXPECT_EQ(Text(Label::kLabel4), QStringLiteral("1"));
  EXPECT_EQ(Text(Label::kLabel10), QStringLiteral("1"));
  EXPECT_EQ(Text(Label::kLabel14), QStringLiteral("0"));
  EXPECT_EQ(Text(Label::kLabel11), QStringLiteral(u"Сканирование завершено"));
  EXPECT_FALSE(window_->form().image1().isHidden());
  EXPECT_FALSE(drive_.Contains(kHelpHta));
  EXPECT_TRUE(drive_.Contains(kNotepad));
}

TEST_F(WindowScanTest, ReportOnlyScanKeepsEveryFileAndASecondScanStartsFromZero) {
  Open(InstalledDrive(), /*yes=*/false);
  ASSERT_TRUE(window_->Load(Windows1251()));
  ClickAndWait();
  EXPECT_EQ(Text(Label::kLabel4), QStringLiteral("1"));
  EXPECT_EQ(Text(Label::kLabel10), QStringLiteral("0"));
  EXPECT_TRUE(drive_.Contains(kHelpHta));

  ClickAndWait();
  ASSERT_EQ(dialog_->shown.size(), 4u);
  // The second run's prompt still shows the first run's figures.
  EXPECT_EQ(dialog_->shown[2].text, kHelpPrompt);
  EXPECT_EQ(dialog_->shown[2].found, QStringLiteral("1"));
  EXPECT_EQ(Text(Label::kLabel4), QStringLiteral("1"));
  EXPECT_EQ(Text(Label::kLabel2), QStringLiteral("2"));
}

TEST_F(WindowScanTest, ClosingTheWindowDuringAScanDeletesNothingMoreAndEndsTheRun) {
  MemoryDrive drive = InstalledDrive();
  drive.AddFile(u"C:\\windows\\system32\\other.hta", std::string(5000, 'x'));
  Open(std::move(drive), /*yes=*/true);
  ASSERT_TRUE(window_->Load(Windows1251()));
  // The user closes the window while the first prompt is open, then says Yes to it.
  dialog_->OnShow([&](std::size_t) { window_->form().close(); });
  ClickAndWait();

  EXPECT_EQ(dialog_->shown.size(), 1u);
  EXPECT_TRUE(drive_.Contains(kHelpHta));
  EXPECT_TRUE(drive_.Contains(u"C:\\windows\\system32\\other.hta"));
  EXPECT_FALSE(window_->scanning());
  EXPECT_FALSE(window_->StartScan());
}

// An exception in the scan's worker (out of memory, a fault inside) does not abort the
// program: the scan stops, one box says so in Russian, and the window asks to end.
TEST_F(WindowScanTest, AnExceptionInTheScanIsToldInOneBoxAndEndsTheWindow) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::u16string_view says;
  };
  const Case cases[] = {
      {"no memory", [] { throw std::bad_alloc(); },
       u"Проверка прервана: недостаточно памяти. Удалённое до этого остаётся удалённым; "
       u"остальное не проверено."},
      {"a fault", [] { throw std::runtime_error("bad lock"); },
       u"Проверка прервана: bad lock. Удалённое до этого остаётся удалённым; остальное не "
       u"проверено."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive_ = InstalledDrive();
    dialog_ = std::make_unique<ScriptedDialog>(false);
    window_ = std::make_unique<OrvintaWindow>(
        [&c](const FileSystemFactory&, ScanUi& ui) {
          ui.Tell(DialogButtons::kOkInformation, u"before");
          c.fail();
        },
        drive_.Factory(), dialog_.get());
    ASSERT_TRUE(window_->Load(Windows1251()));
    bool finished = false;
    QObject::connect(window_.get(), &OrvintaWindow::scanFinished, [&] { finished = true; });
    emit window_->form().image1().clicked();
    QEventLoop loop;
    QObject::connect(window_.get(), &OrvintaWindow::scanBrokeOff, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(dialog_->shown.size(), 2u);
    EXPECT_EQ(dialog_->shown[0].text, u"before");
    EXPECT_EQ(dialog_->shown[1].text, c.says);
    EXPECT_EQ(dialog_->shown[1].buttons, DialogButtons::kOkExclamation);
    EXPECT_EQ(dialog_->shown[1].title, u"Orvinta AntiVirus");
    EXPECT_FALSE(window_->scanning());
    EXPECT_FALSE(finished);
  }
}

// What the window shows while each box of a whole run is open, every prompt answered Yes.
struct BoxState {
  std::u16string_view text;
  const char16_t* checked;  // Label2
  const char16_t* found;    // Label4
  const char16_t* deleted;  // Label10
  const char16_t* suspicious;  // Label14
  const char16_t* status;   // Label11
};

TEST_F(WindowScanTest, TheFiguresAtEveryBoxOfAWholeRun) {
  MemoryDrive drive = InstalledDrive();
  drive.AddFile(u"C:\\Program Files\\ISTsvc\\a.exe", "a")
      .AddFile(u"C:\\Program Files\\ISTsvc\\b.dll", "b")
      .AddFile(u"C:\\start.vbs", "InternetExplorer.App")
      .AddFile(u"C:\\x.exe", "x")
      .AddFile(u"C:\\y.exe", "y")
      .AddFile(texts::kBd1Path,
               "C:\\x.exe#Sample.Threat.A#1##C:\\nothing.exe#Sample.Threat.C#0##"
               "C:\\y.exe#Sample.Threat.B#0##");
  Open(std::move(drive), /*yes=*/true);
  ASSERT_TRUE(window_->Load(Windows1251()));
  ClickAndWait();

  // The figures move after each file of the folder sweeps only; the known folder and the
  // script count files that show at the next refresh; through bd1.orv Label2 follows the
  // walk, one record behind the prompt; the end shows the rest.
  // clang-format off
  const BoxState kExpected[] = {
      {kHelpPrompt, u"", u"", u"", u"", u"Начато сканирование"},
      {u"C:\\Program Files\\ISTsvc -обнаружена папка, созданная malware.  Trojan.Par.IstBar.11.a.1 файлы в этой папке 2 malware. Удалить?",
       u"2", u"1", u"1", u"0", u"Начато сканирование"},
      {u"C:\\\\start.vbs Эвристический анализатор: возможно VBS_Malware. Удалить?",
       u"2", u"1", u"1", u"0", u"Начато сканирование"},
      {u"C:\\x.exe  возможно   Sample.Threat.A. Удалить?", u"5", u"1", u"1", u"0", u"Начато сканирование"},
      {u"C:\\y.exe  возможно   Sample.Threat.B. Удалить?", u"7", u"1", u"1", u"0", u"Начато сканирование"},
      {u"Сканирование успешно завершено.", u"8", u"4", u"5", u"1", u"Сканирование завершено"},
  };
  // clang-format on
  ASSERT_EQ(dialog_->shown.size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    SCOPED_TRACE(i);
    const auto& box = dialog_->shown[i];
    const BoxState& want = kExpected[i];
    EXPECT_EQ(box.text, want.text);
    EXPECT_TRUE(box.image1_hidden);
    EXPECT_EQ(box.checked, QString::fromUtf16(want.checked));
    EXPECT_EQ(box.found, QString::fromUtf16(want.found));
    EXPECT_EQ(box.deleted, QString::fromUtf16(want.deleted));
    EXPECT_EQ(box.suspicious, QString::fromUtf16(want.suspicious));
    EXPECT_EQ(box.status, QString::fromUtf16(want.status));
  }
  EXPECT_EQ(Text(Label::kLabel2), QStringLiteral("8"));
  EXPECT_EQ(Text(Label::kLabel4), QStringLiteral("4"));
  EXPECT_EQ(Text(Label::kLabel10), QStringLiteral("5"));
  EXPECT_EQ(Text(Label::kLabel14), QStringLiteral("1"));
  EXPECT_FALSE(window_->form().image1().isHidden());
  EXPECT_FALSE(drive_.Contains(u"C:\\y.exe"));
  EXPECT_TRUE(drive_.Contains(kNotepad));
}

// Keys pressed on the focused start picture.
struct KeyCase {
  const char* name;
  Qt::Key key;
  bool starts;
};
// clang-format off
constexpr KeyCase kStartKeys[] = {
    {"Enter", Qt::Key_Return, true},
    {"Enter on the keypad", Qt::Key_Enter, true},
    {"Space", Qt::Key_Space, true},
    {"a letter", Qt::Key_S, false},
};
// clang-format on

TEST_F(WindowScanTest, EnterOrSpaceOnTheFocusedStartPictureStartsAScan) {
  for (const KeyCase& row : kStartKeys) {
    SCOPED_TRACE(row.name);
    Open(InstalledDrive(), /*yes=*/false);
    ASSERT_TRUE(window_->Load(Windows1251()));
    window_->form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_->form()));
    PictureBox& image1 = window_->form().image1();
    image1.setFocus();
    ASSERT_TRUE(image1.hasFocus());

    QTest::keyClick(&image1, row.key);
    ASSERT_EQ(window_->scanning(), row.starts);
    if (!row.starts) continue;
    EXPECT_TRUE(image1.isHidden());
    QEventLoop loop;
    QObject::connect(window_.get(), &OrvintaWindow::scanFinished, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(dialog_->shown.size(), 2u);
    EXPECT_EQ(dialog_->shown[0].text, kHelpPrompt);
    // The picture is back with the focus: Enter starts the next scan.
    EXPECT_FALSE(image1.isHidden());
    EXPECT_TRUE(image1.hasFocus());
  }
}

// Which database files are there, and what the start-up check makes of it.
struct StartupCase {
  const char* name;
  bool bd;
  bool bd1;
};
// clang-format off
constexpr StartupCase kMissingDatabases[] = {
    {"bd1.orv missing", true, false},
    {"bd.orv missing", false, true},
    {"both missing", false, false},
};
// clang-format on

TEST_F(WindowScanTest, AMissingDatabaseGivesOneWarningAndTheWindowIsNeverShown) {
  for (const StartupCase& row : kMissingDatabases) {
    SCOPED_TRACE(row.name);
    MemoryDrive drive;
    drive.AddFolder(texts::kInstallFolder);
    if (row.bd) drive.AddFile(texts::kBdPath, "db");
    if (row.bd1) drive.AddFile(texts::kBd1Path, "");
    Open(std::move(drive), true);
    int shows = 0;
    struct ShowCounter : QObject {
      int& shows;
      explicit ShowCounter(int& s) : shows(s) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
      }
    } counter(shows);
    window_->form().installEventFilter(&counter);

    EXPECT_FALSE(window_->Load(Windows1251()));
    ASSERT_EQ(dialog_->shown.size(), 1u);
    EXPECT_EQ(dialog_->shown[0].text, texts::kIntegrityWarning);
    EXPECT_EQ(dialog_->shown[0].buttons, DialogButtons::kOkExclamation);
    EXPECT_EQ(dialog_->shown[0].title, texts::kTitle);
    EXPECT_FALSE(window_->form().isVisible());
    EXPECT_EQ(shows, 0);
    window_->form().removeEventFilter(&counter);
  }
}

TEST_F(WindowScanTest, BothDatabasesShowTheDatabaseLineAndTheWindow) {
  MemoryDrive drive = InstalledDrive();
  // Two lines in Windows-1251: the second one shows below the first.
  drive.AddFile(texts::kBdPath, "\xc1\xe0\xe7\xe0 1\r\nline 2");
  Open(std::move(drive), true);
  ASSERT_TRUE(window_->Load(Windows1251()));
  EXPECT_TRUE(dialog_->shown.empty());
  EXPECT_TRUE(window_->form().isVisible());
  EXPECT_EQ(Text(Label::kLabel7),
            ToQString(texts::kDatabaseLinePrefix) + QStringLiteral(u"База 1\r\nline 2"));
}

}  // namespace
}  // namespace orvinta::window
