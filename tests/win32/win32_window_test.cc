// What only the native window has: its window thread runs posted calls in order, from any
// message loop of the thread (a box's own included), and never after it has gone; and a
// scan asks in the system's own boxes over Form1, answered by a hook as a user would. What it
// shares with every toolkit is in tests/window/window_program_test.cc.
#include <gtest/gtest.h>

#include "app/win32/win32_message_box.h"
#include "app/win32/win32_toolkit.h"
#include "app/win32/win32_window_thread.h"
#include "app/window/orvinta_window.h"
#include "platform/testing/memory_file_system.h"
#include "platform/threads.h"
#include "tests/support/installed_drive.h"
#include "tests/win32/box_hook.h"

namespace orvinta::win32 {
namespace {

using orvinta::testing::InstalledDrive;
using orvinta::testing::kHelpHta;
using orvinta::testing::Windows1251;
using testing::BoxHook;
using testing::PumpUntil;
using testing::SeenBox;
using testing::Unbroken;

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

TEST(Win32WindowTest, AScanAsksInTheSystemsOwnBoxesOverForm1) {
  MemoryDrive drive = InstalledDrive();
  Win32Toolkit toolkit(SW_SHOWNOACTIVATE);
  window::OrvintaWindow window(toolkit, window::MakeScanEngine(Windows1251()), drive.Factory());
  auto& form = static_cast<Form1Window&>(window.form());
  std::vector<bool> form_disabled;
  BoxHook hook([&](const std::vector<SeenBox>& seen) {
    form_disabled.push_back(IsWindowEnabled(form.hwnd()) == FALSE);
    return seen.back().buttons.size() == 2 ? IDYES : IDOK;
  });
  ASSERT_TRUE(window.Load(Windows1251()));
  ASSERT_TRUE(window.StartScan());
  PumpUntil([&] { return !window.scanning(); });

  ASSERT_EQ(hook.seen.size(), 2u);
  EXPECT_EQ(Unbroken(hook.seen[0].text),
            L"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?");
  EXPECT_EQ(hook.seen[0].title, L"Orvinta AntiVirus");
  EXPECT_EQ(hook.seen[0].buttons,
            (std::vector<std::pair<int, std::wstring>>{{IDYES, L"&Да"}, {IDNO, L"&Нет"}}));
  EXPECT_EQ(Unbroken(hook.seen[1].text), L"Сканирование успешно завершено.");
  EXPECT_EQ(hook.seen[1].buttons, (std::vector<std::pair<int, std::wstring>>{{IDOK, L"OK"}}));
  // Form1 takes no input while a box is open: the boxes are modal to it.
  EXPECT_EQ(form_disabled, (std::vector<bool>{true, true}));
  EXPECT_FALSE(drive.Contains(kHelpHta));
}

// A name that would turn the text around or hold a control character shows each escaped in
// the system's box, as the console's report shows it.
TEST(Win32WindowTest, ANamesDirectionMarksShowEscapedInTheSystemsBox) {
  MemoryDrive drive = InstalledDrive();
  drive.AddFile(u"C:\\photo\u202Egpj.vbs", "InternetExplorer.App");
  Win32Toolkit toolkit(SW_SHOWNOACTIVATE);
  window::OrvintaWindow window(toolkit, window::MakeScanEngine(Windows1251()), drive.Factory());
  BoxHook hook([](const std::vector<SeenBox>& seen) {
    return seen.back().buttons.size() == 2 ? IDNO : IDOK;
  });
  ASSERT_TRUE(window.Load(Windows1251()));
  ASSERT_TRUE(window.StartScan());
  PumpUntil([&] { return !window.scanning(); });
  ASSERT_EQ(hook.seen.size(), 3u);
  EXPECT_EQ(Unbroken(hook.seen[1].text),
            L"C:\\\\photo\\u202egpj.vbs Эвристический анализатор: возможно VBS_Malware. Удалить?");
}

POINT CentreOf(const RECT& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Every box is centred on Form1 while the form is on screen, and on the screen's work area
// before it is (the start-up check's warning).
TEST(Win32WindowTest, EveryBoxIsCentredOnTheWindowOrTheScreen) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  {
    MemoryDrive empty;
    Win32Toolkit toolkit(SW_SHOWNOACTIVATE);
    window::OrvintaWindow window(toolkit, window::MakeScanEngine(Windows1251()), empty.Factory());
    BoxHook hook([](const std::vector<SeenBox>&) { return IDOK; });
    ASSERT_FALSE(window.Load(Windows1251()));
    ASSERT_EQ(hook.seen.size(), 1u);
    const POINT box = CentreOf(hook.seen[0].rect);
    EXPECT_LE(std::abs(box.x - CentreOf(work).x), 2);
    EXPECT_LE(std::abs(box.y - CentreOf(work).y), 2);
  }
  MemoryDrive drive = InstalledDrive();
  Win32Toolkit toolkit(SW_SHOWNOACTIVATE);
  window::OrvintaWindow window(toolkit, window::MakeScanEngine(Windows1251()), drive.Factory());
  auto& form = static_cast<Form1Window&>(window.form());
  ASSERT_TRUE(window.Load(Windows1251()));
  // The form away from the middle of the screen, as a user may have put it.
  SetWindowPos(form.hwnd(), nullptr, work.left + 10, work.top + 10, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT form_rect{};
  GetWindowRect(form.hwnd(), &form_rect);
  BoxHook hook([](const std::vector<SeenBox>& seen) {
    return seen.back().buttons.size() == 2 ? IDNO : IDOK;
  });
  ASSERT_TRUE(window.StartScan());
  PumpUntil([&] { return !window.scanning(); });
  ASSERT_EQ(hook.seen.size(), 2u);
  for (const SeenBox& seen : hook.seen) {
    // As near the form's middle as the work area allows.
    const POINT form_centre = CentreOf(form_rect);
    const LONG left = std::max(work.left, form_centre.x - (seen.rect.right - seen.rect.left) / 2);
    const LONG top = std::max(work.top, form_centre.y - (seen.rect.bottom - seen.rect.top) / 2);
    EXPECT_LE(std::abs(seen.rect.left - left), 2) << seen.rect.left << " " << left;
    EXPECT_LE(std::abs(seen.rect.top - top), 2) << seen.rect.top << " " << top;
  }
}

}  // namespace
}  // namespace orvinta::win32
