// The window program over each view of this test program: the start-up check, whole scans on
// the in-memory drive with the boxes answered by the test, the figures at every box, a scan
// that breaks off, and closing the window during a scan.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "app/common/exit_status.h"
#include "app/window/orvinta_window.h"
#include "platform/testing/memory_file_system.h"
#include "scan/scan_counters.h"
#include "scan/texts.h"
#include "tests/support/gate.h"
#include "tests/support/installed_drive.h"
#include "tests/window/scripted_dialog.h"
#include "tests/window/test_view.h"

namespace orvinta::window::testing {
namespace {

using orvinta::testing::Gate;
using orvinta::testing::InstalledDrive;
using orvinta::testing::kHelpHta;
using orvinta::testing::kNotepad;
using orvinta::testing::Windows1251;

constexpr std::u16string_view kHelpPrompt =
    u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";

class WindowProgramTest : public ::testing::TestWithParam<ViewKind> {
 protected:
  void SetUp() override { view_ = GetParam().make(); }

  // The program over the view and `drive`, its prompts answered `yes`, scanning with
  // `engine` (ScanRun when none is given).
  void Open(MemoryDrive drive, bool yes, Engine engine = {}) {
    drive_ = std::move(drive);
    window_.reset();
    dialog_ = std::make_unique<ScriptedDialog>(*view_, yes);
    if (!engine) engine = MakeScanEngine(Windows1251());
    window_ = std::make_unique<OrvintaWindow>(view_->toolkit(), std::move(engine), drive_.Factory(),
                                              dialog_.get());
  }
  void Open(Engine engine, bool yes = true) { Open(MemoryDrive(), yes, std::move(engine)); }

  // A click on Image1, then the window's events until the scan's worker has ended.
  void ClickAndWait() {
    view_->ClickStart();
    ASSERT_TRUE(window_->scanning());
    view_->PumpUntil([&] { return !window_->scanning(); });
  }

  std::u16string Text(Field field) { return view_->FieldText(field); }

  std::unique_ptr<TestView> view_;
  MemoryDrive drive_;
  std::unique_ptr<ScriptedDialog> dialog_;
  std::unique_ptr<OrvintaWindow> window_;
};

TEST_P(WindowProgramTest, AWholeScanAnsweredYesOrNo) {
  struct Case {
    bool yes;
    std::u16string_view deleted;
  };
  for (const Case c : {Case{true, u"1"}, Case{false, u"0"}}) {
    SCOPED_TRACE(c.yes);
    Open(InstalledDrive(), c.yes);
    ASSERT_TRUE(window_->Load(Windows1251()));
    EXPECT_EQ(Text(Field::kDatabaseLine), u"Антивирусная база: 2007-05-12");
    EXPECT_TRUE(view_->EverShown());
    ClickAndWait();

    ASSERT_EQ(dialog_->shown.size(), 2u);
    const ShownBox& prompt = dialog_->shown[0];
    EXPECT_EQ(prompt.text, kHelpPrompt);
    EXPECT_EQ(prompt.buttons, DialogButtons::kYesNoExclamation);
    EXPECT_EQ(prompt.title, u"Orvinta AntiVirus");
    EXPECT_TRUE(prompt.start_hidden);
    EXPECT_EQ(prompt.status, u"Начато сканирование");
    // help.hta is the first file: no figure has been refreshed yet.
    EXPECT_EQ(prompt.checked, u"");
    EXPECT_EQ(prompt.found, u"");

    const ShownBox& final_message = dialog_->shown[1];
    EXPECT_EQ(final_message.text, u"Сканирование успешно завершено.");
    EXPECT_EQ(final_message.buttons, DialogButtons::kOkInformation);
    EXPECT_TRUE(final_message.start_hidden);
    EXPECT_EQ(final_message.deleted, c.deleted);
    EXPECT_EQ(final_message.status, u"Сканирование завершено");

    EXPECT_EQ(Text(Field::kChecked), u"2");
    EXPECT_EQ(Text(Field::kFound), u"1");
    EXPECT_EQ(Text(Field::kDeleted), c.deleted);
    EXPECT_EQ(Text(Field::kSuspicious), u"0");
    EXPECT_EQ(Text(Field::kStatus), u"Сканирование завершено");
    EXPECT_TRUE(view_->StartPictureShown());
    EXPECT_EQ(drive_.Contains(kHelpHta), !c.yes);
    EXPECT_TRUE(drive_.Contains(kNotepad));
    EXPECT_FALSE(view_->ended);
  }
}

TEST_P(WindowProgramTest, ASecondScanStartsFromZeroUnderTheFirstOnesFigures) {
  Open(InstalledDrive(), /*yes=*/false);
  ASSERT_TRUE(window_->Load(Windows1251()));
  ClickAndWait();
  ClickAndWait();
  ASSERT_EQ(dialog_->shown.size(), 4u);
  // The second run's prompt still shows the first run's figures.
  EXPECT_EQ(dialog_->shown[2].text, kHelpPrompt);
  EXPECT_EQ(dialog_->shown[2].found, u"1");
  EXPECT_EQ(Text(Field::kFound), u"1");
  EXPECT_EQ(Text(Field::kChecked), u"2");
}

// What the window shows while each box of a whole run is open, every prompt answered Yes.
struct BoxState {
  std::u16string_view text;
  std::u16string_view checked, found, deleted, suspicious, status;
};

TEST_P(WindowProgramTest, TheFiguresAtEveryBoxOfAWholeRun) {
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
  // script count files that show at the next refresh; through bd1.orv the checked figure
  // follows the walk, one record behind the prompt; the end shows the rest.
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
    const ShownBox& box = dialog_->shown[i];
    const BoxState& want = kExpected[i];
    EXPECT_EQ(box.text, want.text);
    EXPECT_TRUE(box.start_hidden);
    EXPECT_EQ(box.checked, want.checked);
    EXPECT_EQ(box.found, want.found);
    EXPECT_EQ(box.deleted, want.deleted);
    EXPECT_EQ(box.suspicious, want.suspicious);
    EXPECT_EQ(box.status, want.status);
  }
  EXPECT_EQ(Text(Field::kChecked), u"8");
  EXPECT_EQ(Text(Field::kFound), u"4");
  EXPECT_EQ(Text(Field::kDeleted), u"5");
  EXPECT_EQ(Text(Field::kSuspicious), u"1");
  EXPECT_TRUE(view_->StartPictureShown());
  EXPECT_FALSE(drive_.Contains(u"C:\\y.exe"));
  EXPECT_TRUE(drive_.Contains(kNotepad));
}

// A name that would turn the text after it around (U+202E) or hold control characters
// shows each as the console's report does, so it cannot pass for another name nor turn the
// rest of the question backwards.
TEST_P(WindowProgramTest, DirectionMarksAndControlCharactersOfANameShowEscaped) {
  MemoryDrive drive = InstalledDrive();
  drive.AddFile(u"C:\\photo\u202Egpj.vbs", "InternetExplorer.App")
      .AddFile(u"C:\\a\x1b[2J\u2066b.js", "InternetExplorer.App");
  Open(std::move(drive), /*yes=*/false);
  ASSERT_TRUE(window_->Load(Windows1251()));
  ClickAndWait();
  ASSERT_EQ(dialog_->shown.size(), 4u);
  EXPECT_EQ(dialog_->shown[1].text,
            u"C:\\\\a\\x1b[2J\\u2066b.js Эвристический анализатор: возможно VBS_Malware. Удалить?");
  EXPECT_EQ(dialog_->shown[2].text,
            u"C:\\\\photo\\u202egpj.vbs Эвристический анализатор: возможно VBS_Malware. Удалить?");
}

// With --move the window says where the files answered Yes went: in the status line and in
// the message at the end, each after its own text, until the next scan starts. A running
// program's image moved is kept there too, though it is still on the disk, set aside.
TEST_P(WindowProgramTest, AMovedFileIsToldWhereItWentUntilTheNextScan) {
  for (const bool set_aside : {false, true}) {
    SCOPED_TRACE(set_aside ? "a running program's image" : "a file");
    const Error in_use{ErrorCode::kInUse, "in use"};
    const DeletionOutcome moved = set_aside ? DeletionOutcome{.error = &in_use,
                                                              .moved_to = "/srv/q\x1b/0a1b.orvq",
                                                              .set_aside_to = "C:\\aside\\1.del"}
                                            : DeletionOutcome{.moved_to = "/srv/q\x1b/0a1b.orvq"};
    int runs = 0;
    Open([&](const FileSystemFactory&, ScanUi& ui) {
      ++runs;
      ui.SetStartPictureVisible(false);
      ui.SetField(Field::kStatus, texts::kStatusScanning);
      if (runs == 1) {
        const Error refused{ErrorCode::kReadOnly, "read-only"};
        EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\b.exe. Удалить?"));
        ui.DeletionTried(u"C:\\b.exe", {.error = &refused});
        EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\a.exe. Удалить?"));
        ui.DeletionTried(u"C:\\a.exe", moved);
        ui.SetField(Field::kDeleted, u"1");
      }
      ui.SetField(Field::kStatus, texts::kStatusDone);
      ui.Tell(MessageKind::kInformation, texts::kScanFinished);
      ui.SetStartPictureVisible(true);
    });
    ClickAndWait();
    ASSERT_EQ(dialog_->shown.size(), 3u);
    EXPECT_EQ(dialog_->shown[1].status, u"Начато сканирование");
    EXPECT_EQ(dialog_->shown[2].text,
              u"Сканирование успешно завершено.\nФайлы, на которые ответили «Да», перенесены в "
              u"папку /srv/q\\x1b.");
    EXPECT_EQ(dialog_->shown[2].status, u"Сканирование завершено — перенесено в /srv/q\\x1b");
    EXPECT_EQ(Text(Field::kStatus), u"Сканирование завершено — перенесено в /srv/q\\x1b");
    EXPECT_EQ(Text(Field::kDeleted), u"1");

    // A scan that moves nothing says nothing of the last one's folder.
    ClickAndWait();
    ASSERT_EQ(dialog_->shown.size(), 4u);
    EXPECT_EQ(dialog_->shown[3].text, u"Сканирование успешно завершено.");
    EXPECT_EQ(Text(Field::kStatus), u"Сканирование завершено");
  }
}

// A running program answered Yes: the message at the end of the scan says after its own text
// what is left to do, and asks for a restart; the next scan's says nothing of it.
TEST_P(WindowProgramTest, WhatIsLeftToDoFollowsTheFinalMessageOfItsScanOnly) {
  MemoryDrive drive = InstalledDrive();
  drive.RefuseRemove(kHelpHta, ErrorCode::kInUse);
  Open(drive, /*yes=*/true);
  ClickAndWait();
  ASSERT_EQ(dialog_->shown.size(), 2u);
  EXPECT_EQ(dialog_->shown[1].text,
            u"Сканирование успешно завершено.\n\nПри перезагрузке компьютера будут удалены "
            u"запущенные программы, уже убранные со своих мест (файлов: 1):\n"
            u"C:\\Windows\\System32\\help.hta\nПерезагрузите компьютер.");
  EXPECT_EQ(Text(Field::kDeleted), u"0");
  EXPECT_FALSE(drive_.Contains(kHelpHta));

  ClickAndWait();
  ASSERT_EQ(dialog_->shown.size(), 3u);
  EXPECT_EQ(dialog_->shown[2].text, u"Сканирование успешно завершено.");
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

TEST_P(WindowProgramTest, AMissingDatabaseGivesOneWarningAndTheWindowIsNeverShown) {
  for (const StartupCase& row : kMissingDatabases) {
    SCOPED_TRACE(row.name);
    MemoryDrive drive;
    drive.AddFolder(texts::kInstallFolder);
    if (row.bd) drive.AddFile(texts::kBdPath, "db");
    if (row.bd1) drive.AddFile(texts::kBd1Path, "");
    Open(std::move(drive), true);
    EXPECT_FALSE(window_->Load(Windows1251()));
    ASSERT_EQ(dialog_->shown.size(), 1u);
    EXPECT_EQ(dialog_->shown[0].text,
              u"Нарушение целостности программы! Возможно изменение параметров вредоносным ПО. "
              u"Рекомендуется переустановить программу.");
    EXPECT_EQ(dialog_->shown[0].buttons, DialogButtons::kOkExclamation);
    EXPECT_EQ(dialog_->shown[0].title, u"Orvinta AntiVirus");
    EXPECT_FALSE(view_->EverShown());
  }
}

TEST_P(WindowProgramTest, BothDatabasesShowTheDatabaseLineAndTheWindow) {
  MemoryDrive drive = InstalledDrive();
  // Two lines in Windows-1251: the second one shows below the first.
  drive.AddFile(texts::kBdPath, "\xc1\xe0\xe7\xe0 1\r\nline 2");
  Open(std::move(drive), true);
  ASSERT_TRUE(window_->Load(Windows1251()));
  EXPECT_TRUE(dialog_->shown.empty());
  EXPECT_TRUE(view_->EverShown());
  EXPECT_EQ(Text(Field::kDatabaseLine), u"Антивирусная база: База 1\r\nline 2");
}

TEST_P(WindowProgramTest, FiguresReachTheScreenBetweenFilesWithoutAnyPrompt) {
  // The engine sets a figure and then waits until the window has shown it, file after file:
  // this only ends if the window shows its fields while the scan is still running.
  constexpr int kFiles = 5;
  Gate gates[kFiles];
  Open([&](const FileSystemFactory&, ScanUi& ui) {
    for (int i = 0; i < kFiles; ++i) {
      ui.SetField(Field::kChecked, ToDigits(static_cast<std::uint64_t>(i + 1)));
      gates[i].Wait();
    }
  });
  ASSERT_TRUE(window_->StartScan());
  for (int i = 0; i < kFiles; ++i) {
    const std::u16string expected = ToDigits(static_cast<std::uint64_t>(i + 1));
    view_->PumpUntil([&] { return Text(Field::kChecked) == expected; });
    EXPECT_TRUE(window_->scanning());
    gates[i].Open();
  }
  view_->PumpUntil([&] { return !window_->scanning(); });
  EXPECT_TRUE(dialog_->shown.empty());
}

TEST_P(WindowProgramTest, TheStartPictureIsHiddenForTheWholeRunAndNoSecondRunStarts) {
  int runs = 0;
  Open([&](const FileSystemFactory&, ScanUi& ui) {
    ++runs;
    ui.SetStartPictureVisible(false);
    ui.SetField(Field::kStatus, texts::kStatusScanning);
    EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\a.exe. Удалить?"));
    ui.SetField(Field::kStatus, texts::kStatusDone);
    ui.Tell(MessageKind::kInformation, texts::kScanFinished);
    ui.SetStartPictureVisible(true);
  });
  dialog_->OnShow([&](std::size_t) {
    // A click now changes nothing: the run is still going on.
    view_->ClickStart();
    EXPECT_FALSE(window_->StartScan());
  });
  ClickAndWait();

  EXPECT_EQ(runs, 1);
  ASSERT_EQ(dialog_->shown.size(), 2u);
  for (const ShownBox& box : dialog_->shown) {
    EXPECT_TRUE(box.start_hidden);
    EXPECT_EQ(box.title, u"Orvinta AntiVirus");
  }
  EXPECT_EQ(dialog_->shown[0].buttons, DialogButtons::kYesNoExclamation);
  EXPECT_EQ(dialog_->shown[0].status, u"Начато сканирование");
  EXPECT_EQ(dialog_->shown[1].buttons, DialogButtons::kOkInformation);
  EXPECT_EQ(dialog_->shown[1].status, u"Сканирование завершено");
  EXPECT_TRUE(view_->StartPictureShown());

  // Once the run is over, the next click starts a new one.
  ClickAndWait();
  EXPECT_EQ(runs, 2);
}

TEST_P(WindowProgramTest, ClosingDuringAPromptDeletesNothingMoreAndEndsTheProgram) {
  MemoryDrive drive = InstalledDrive();
  drive.AddFile(u"C:\\windows\\system32\\other.hta", std::string(5000, 'x'));
  Open(std::move(drive), /*yes=*/true);
  ASSERT_TRUE(window_->Load(Windows1251()));
  // The user closes the window while the first prompt is open, then says Yes to it.
  dialog_->OnShow([&](std::size_t) { view_->Close(); });
  ClickAndWait();

  EXPECT_EQ(dialog_->shown.size(), 1u);
  EXPECT_TRUE(drive_.Contains(kHelpHta));
  EXPECT_TRUE(drive_.Contains(u"C:\\windows\\system32\\other.hta"));
  EXPECT_EQ(view_->ended, kExitNoPrompt);
  EXPECT_FALSE(window_->StartScan());
}

TEST_P(WindowProgramTest, AfterClosingBetweenPromptsEveryPromptIsNoAndTheDriveIsEmpty) {
  constexpr std::u16string_view kFile = u"C:\\windows\\a.exe";
  MemoryDrive drive;
  drive.AddFile(kFile, "x");
  Gate closed;
  std::vector<bool> answers;
  std::vector<bool> seen;
  Open(std::move(drive), /*yes=*/true, [&](const FileSystemFactory& make_fs, ScanUi& ui) {
    std::unique_ptr<FileSystemService> fs = make_fs();
    seen.push_back(fs->FileExists(kFile));
    ui.SetField(Field::kChecked, u"1");
    closed.Wait();
    for (int i = 0; i < 3; ++i) answers.push_back(ui.Ask(PromptKind::kFound, u"a.exe. Удалить?"));
    seen.push_back(fs->FileExists(kFile));
    if (Result<FileObject> file = fs->GetFile(kFile)) fs->Remove(*file);
    ui.SetField(Field::kStatus, texts::kStatusDone);
    ui.Tell(MessageKind::kInformation, texts::kScanFinished);
  });
  ASSERT_TRUE(window_->StartScan());
  view_->PumpUntil([&] { return Text(Field::kChecked) == u"1"; });
  view_->Close();
  EXPECT_EQ(view_->ended, kExitNoPrompt);
  closed.Open();
  // The window's events are no longer run; the worker must end without them.
  window_.reset();
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  // The drive was there until the window closed, and was empty after.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(dialog_->shown.empty());
  EXPECT_TRUE(drive_.Contains(kFile));
}

// An exception in the scan's worker (out of memory, a fault inside) does not abort the
// program: the scan stops, one box says so in Russian, and the program ends.
TEST_P(WindowProgramTest, AnExceptionInTheScanIsToldInOneBoxAndEndsTheProgram) {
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
    view_->ended.reset();
    Open([&c](const FileSystemFactory&, ScanUi& ui) {
      ui.Tell(MessageKind::kInformation, u"before");
      c.fail();
    });
    int starts = 0;
    window_->OnScanStarted([&] { ++starts; });
    view_->ClickStart();
    EXPECT_EQ(starts, 1);
    view_->PumpUntil([&] { return view_->ended.has_value(); });
    EXPECT_EQ(view_->ended, kExitScanBrokeOff);
    ASSERT_EQ(dialog_->shown.size(), 2u);
    EXPECT_EQ(dialog_->shown[0].text, u"before");
    EXPECT_EQ(dialog_->shown[1].text, c.says);
    EXPECT_EQ(dialog_->shown[1].buttons, DialogButtons::kOkExclamation);
    EXPECT_EQ(dialog_->shown[1].title, u"Orvinta AntiVirus");
    EXPECT_FALSE(window_->scanning());
    EXPECT_FALSE(window_->StartScan());  // no second scan after a break-off
  }
}

INSTANTIATE_TEST_SUITE_P(Views, WindowProgramTest, ::testing::ValuesIn(WindowViewKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvinta::window::testing
