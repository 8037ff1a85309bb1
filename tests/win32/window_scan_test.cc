// The native window's worker-thread model: the window thread runs posted calls in order, from
// any message loop of the thread (a box's own included), and never after it has gone; whole
// scans through Form1 and the real boxes, answered by a hook as a user would; closing during
// a scan.
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>

#include "app/common/exit_status.h"
#include "app/win32/message_box.h"
#include "app/win32/orvinta_window.h"
#include "app/win32/window_thread.h"
#include "platform/code_page.h"
#include "platform/memory_file_system.h"
#include "platform/threads.h"
#include "scan/texts.h"
#include "tests/support/gate.h"
#include "tests/support/installed_drive.h"
#include "tests/win32/box_hook.h"

namespace orvinta::win32 {
namespace {

using orvinta::testing::Gate;
using orvinta::testing::InstalledDrive;
using orvinta::testing::kHelpHta;
using orvinta::testing::Windows1251;
using testing::BoxHook;
using testing::PumpUntil;
using testing::Unbroken;
using testing::SeenBox;

std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Presses No in `hwnd` if it is a box. A callback of the system's calling convention, which a
// lambda does not have on 32-bit Windows.
BOOL CALLBACK PressNoInBox(HWND hwnd, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  if (std::wstring_view(name) == L"#32770") PostMessageW(hwnd, WM_COMMAND, IDNO, 0);
  return TRUE;
}

TEST(Win32WindowThreadTest, CallsRunInOrderOnTheWindowsThreadEvenInsideABox) {
  Win32WindowThread thread;
  const DWORD window_thread = GetCurrentThreadId();
  std::vector<int> ran;
  bool elsewhere = false;
  Thread worker([&] {
    for (int i = 1; i <= 3; ++i) {
      thread.Post([&, i] {
        elsewhere = elsewhere || GetCurrentThreadId() != window_thread;
        ran.push_back(i);
      });
    }
  });
  worker.join();
  PumpUntil([&] { return ran.size() == 3; });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(elsewhere);

  // While a box is open, a call posted from another thread runs in the box's own loop, and
  // here it is what closes the box.
  bool ran_in_box = false;
  Thread poster;
  BoxHook hook([&](const std::vector<SeenBox>&) {
    poster = Thread([&] {
      thread.Post([&] {
        ran_in_box = true;
        // The box of this thread (tests in other processes may have boxes of their own).
        EnumThreadWindows(GetCurrentThreadId(), &PressNoInBox, 0);
      });
    });
    return 0;  // presses nothing itself
  });
  EXPECT_EQ(Win32MessageDialog(nullptr).Show(u"Удалить?", DialogButtons::kYesNoExclamation,
                                             u"Orvinta AntiVirus"),
            DialogAnswer::kNo);
  poster.join();
  EXPECT_TRUE(ran_in_box);
}

TEST(Win32WindowThreadTest, CallsStillQueuedWhenItGoesNeverRun) {
  bool ran = false;
  {
    Win32WindowThread thread;
    thread.Post([&] { ran = true; });
  }
  int spins = 0;
  PumpUntil([&] { return ++spins > 5; });
  EXPECT_FALSE(ran);
}

constexpr std::wstring_view kHelpPrompt =
    L"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";

// What Form1 showed while a box was open.
struct Figures {
  bool image1_visible;
  std::wstring checked, found, deleted, status;
};

TEST(Win32WindowScanTest, WholeScansThroughTheRealBoxes) {
  struct Case {
    int answer;
    const wchar_t* deleted;
    bool file_left;
  };
  for (const Case c : {Case{IDYES, L"1", false}, Case{IDNO, L"0", true}}) {
    SCOPED_TRACE(c.answer);
    MemoryDrive drive = InstalledDrive();
    std::optional<int> ended_with;
    OrvintaWindow window(window::MakeScanEngine(Windows1251()), drive.Factory(), nullptr,
                         [&](int status) { ended_with = status; });
    Form1Window& form = window.form();
    std::vector<Figures> figures;
    BoxHook hook([&](const std::vector<SeenBox>& seen) {
      figures.push_back({IsWindowVisible(form.control("Image1")) != FALSE,
                         TextOf(form.control("Label2")), TextOf(form.control("Label4")),
                         TextOf(form.control("Label10")), TextOf(form.control("Label11"))});
      return seen.back().buttons.size() == 2 ? c.answer : IDOK;
    });
    ASSERT_TRUE(window.Load(Windows1251(), SW_SHOWNOACTIVATE));
    EXPECT_EQ(TextOf(form.control("Label7")), L"Антивирусная база: 2007-05-12");
    EXPECT_TRUE(IsWindowVisible(form.hwnd()));

    // A click on the start picture, as the button reports it.
    HWND image1 = form.control("Image1");
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(image1), BN_CLICKED),
                 reinterpret_cast<LPARAM>(image1));
    ASSERT_TRUE(window.scanning());
    EXPECT_FALSE(window.StartScan());  // one scan at a time
    PumpUntil([&] { return !window.scanning(); });

    ASSERT_EQ(hook.seen.size(), 2u);
    EXPECT_EQ(hook.seen[0].text, kHelpPrompt);
    EXPECT_EQ(hook.seen[0].title, L"Orvinta AntiVirus");
    EXPECT_EQ(hook.seen[0].buttons,
              (std::vector<std::pair<int, std::wstring>>{{IDYES, L"Да"}, {IDNO, L"Нет"}}));
    EXPECT_EQ(hook.seen[1].text, L"Сканирование успешно завершено.");
    EXPECT_EQ(hook.seen[1].buttons, (std::vector<std::pair<int, std::wstring>>{{IDOK, L"OK"}}));
    // The prompt found the figures of its moment on screen, Image1 hidden.
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_FALSE(figures[0].image1_visible);
    // help.hta is the first file: no figure has been refreshed yet.
    EXPECT_EQ(figures[0].checked, L"");
    EXPECT_EQ(figures[0].found, L"");
    EXPECT_EQ(figures[0].status, L"Начато сканирование");
    EXPECT_FALSE(figures[1].image1_visible);
    EXPECT_EQ(figures[1].deleted, c.deleted);
    EXPECT_EQ(figures[1].status, L"Сканирование завершено");
    EXPECT_EQ(TextOf(form.control("Label2")), L"2");
    EXPECT_EQ(TextOf(form.control("Label4")), L"1");
    EXPECT_EQ(TextOf(form.control("Label10")), c.deleted);
    EXPECT_TRUE(IsWindowVisible(image1));
    EXPECT_EQ(drive.Contains(kHelpHta), c.file_left);
    EXPECT_FALSE(ended_with);
  }
}

TEST(Win32WindowScanTest, ClosingDuringAScanAnswersNoAndTheWorkerEnds) {
  constexpr std::u16string_view kFile = u"C:\\windows\\a.exe";
  MemoryDrive drive;
  drive.AddFile(kFile, "x");
  Gate closed_gate;
  std::vector<bool> answers;
  std::vector<bool> seen;
  std::optional<int> ended_with;
  BoxHook hook([](const std::vector<SeenBox>&) { return IDYES; });
  {
    OrvintaWindow window(
        [&](const FileSystemFactory& make_fs, ScanUi& ui) {
          std::unique_ptr<FileSystemService> fs = make_fs();
          ui.SetLabel(Label::kLabel2, u"1");
          closed_gate.Wait();
          answers.push_back(ui.Ask(PromptKind::kFound, u"C:\\windows\\a.exe. Удалить?"));
          seen.push_back(fs->FileExists(kFile));
          if (Result<FileObject> file = fs->GetFile(kFile)) fs->Remove(*file);
        },
        drive.Factory(), nullptr, [&](int status) { ended_with = status; });
    ASSERT_TRUE(window.StartScan());
    PumpUntil([&] { return TextOf(window.form().control("Label2")) == L"1"; });
    SendMessageW(window.form().hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(ended_with, kExitNoPrompt);
    EXPECT_EQ(window.form().hwnd(), nullptr);
    closed_gate.Open();
    // The window's loop has ended; the worker must end without it.
  }
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_TRUE(hook.seen.empty());
  EXPECT_TRUE(drive.Contains(kFile));
}

// An exception in the scan (out of memory, a fault inside) does not abort the program: the
// scan stops, one box says so in Russian, and the program ends as a scan broken off.
TEST(Win32WindowScanTest, AnExceptionInTheScanIsToldInOneBoxAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::wstring_view says;
  };
  const Case cases[] = {
      {"no memory", [] { throw std::bad_alloc(); },
       L"Проверка прервана: недостаточно памяти. Удалённое до этого остаётся удалённым; "
       L"остальное не проверено."},
      {"a fault", [] { throw std::runtime_error("bad lock"); },
       L"Проверка прервана: bad lock. Удалённое до этого остаётся удалённым; остальное не "
       L"проверено."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDrive drive;
    std::optional<int> ended_with;
    BoxHook hook([](const std::vector<SeenBox>&) { return IDOK; });
    OrvintaWindow window([&c](const FileSystemFactory&, ScanUi&) { c.fail(); }, drive.Factory(),
                         nullptr, [&](int status) { ended_with = status; });
    int starts = 0;
    window.OnScanStarted([&] { ++starts; });
    ASSERT_TRUE(window.StartScan());
    EXPECT_EQ(starts, 1);
    PumpUntil([&] { return ended_with.has_value(); });
    EXPECT_EQ(ended_with, kExitScanBrokeOff);
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(Unbroken(hook.seen[0].text), c.says);
    EXPECT_EQ(hook.seen[0].title, L"Orvinta AntiVirus");
    EXPECT_EQ(hook.seen[0].buttons, (std::vector<std::pair<int, std::wstring>>{{IDOK, L"OK"}}));
    EXPECT_FALSE(window.scanning());
    EXPECT_FALSE(window.StartScan());  // no second scan after a break-off
  }
}

}  // namespace
}  // namespace orvinta::win32
