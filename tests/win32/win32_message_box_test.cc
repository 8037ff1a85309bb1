// The boxes as Windows shows them: the engine's codes give the buttons, icon and default
// the engine asks for, the buttons are captioned in Russian whatever the language of
// Windows, and the pressed button comes back as its answer.
#include "app/win32/win32_message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/win32/box_hook.h"

namespace orvinta::win32 {
namespace {

using testing::BoxHook;
using testing::SeenBox;
using testing::Unbroken;

struct BoxCase {
  DialogButtons buttons;
  int press;
  DialogAnswer answer;
  std::vector<std::pair<int, std::wstring>> captions;
  int default_button;
};

TEST(Win32MessageDialogTest, CodesButtonsCaptionsAndAnswers) {
  const std::vector<std::pair<int, std::wstring>> yes_no = {{IDYES, L"&Да"}, {IDNO, L"&Нет"}};
  const std::vector<std::pair<int, std::wstring>> ok = {{IDOK, L"OK"}};
  const BoxCase cases[] = {
      {DialogButtons::kYesNoExclamation, IDYES, DialogAnswer::kYes, yes_no, IDYES},
      {DialogButtons::kYesNoExclamation, IDNO, DialogAnswer::kNo, yes_no, IDYES},
      {DialogButtons::kOkExclamation, IDOK, DialogAnswer::kOk, ok, IDOK},
      {DialogButtons::kOkInformation, IDOK, DialogAnswer::kOk, ok, IDOK},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons) * 100 + c.press);
    BoxHook hook([&](const std::vector<SeenBox>&) { return c.press; });
    const DialogAnswer answer = Win32MessageDialog(nullptr).Show(
        u"C:\\x.exe  возможно   W.1. Удалить?", c.buttons, u"Orvinta AntiVirus");
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(hook.seen.size(), 1u);
    const SeenBox& box = hook.seen[0];
    EXPECT_EQ(box.title, L"Orvinta AntiVirus");
    EXPECT_EQ(box.text, L"C:\\x.exe  возможно   W.1. Удалить?");
    EXPECT_EQ(box.buttons, c.captions);
    EXPECT_EQ(box.default_button, c.default_button);
    EXPECT_TRUE(box.has_icon);
  }
}

// A letter typed in a box, with Alt (WM_SYSCHAR) or without (WM_CHAR), and the answer it
// gives. The other button is pressed right after the letter: it counts only when the letter
// answers nothing.
TEST(Win32MessageDialogTest, TheUnderlinedLettersAndYAndNAnswerAPrompt) {
  struct LetterCase {
    const char* name;
    DialogButtons buttons;
    UINT message;
    wchar_t letter;
    DialogAnswer answer;
  };
  // clang-format off
  const LetterCase cases[] = {
      {"д", DialogButtons::kYesNoExclamation, WM_CHAR, L'д', DialogAnswer::kYes},
      {"Д", DialogButtons::kYesNoExclamation, WM_CHAR, L'Д', DialogAnswer::kYes},
      {"н", DialogButtons::kYesNoExclamation, WM_CHAR, L'н', DialogAnswer::kNo},
      {"Alt+Н", DialogButtons::kYesNoExclamation, WM_SYSCHAR, L'Н', DialogAnswer::kNo},
      {"Alt+д", DialogButtons::kYesNoExclamation, WM_SYSCHAR, L'д', DialogAnswer::kYes},
      {"y", DialogButtons::kYesNoExclamation, WM_CHAR, L'y', DialogAnswer::kYes},
      {"Alt+n", DialogButtons::kYesNoExclamation, WM_SYSCHAR, L'n', DialogAnswer::kNo},
      {"N", DialogButtons::kYesNoExclamation, WM_CHAR, L'N', DialogAnswer::kNo},
      {"x, then Yes", DialogButtons::kYesNoExclamation, WM_CHAR, L'x', DialogAnswer::kYes},
  };
  // clang-format on
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoxHook hook([&](const std::vector<SeenBox>& seen) {
      HWND yes = GetDlgItem(seen.back().hwnd, IDYES);
      PostMessageW(yes, c.message, c.letter, 0);
      const bool answers = c.letter != L'x';
      const int other = (c.answer == DialogAnswer::kYes) == answers ? IDNO : IDYES;
      PostMessageW(seen.back().hwnd, WM_COMMAND, MAKEWPARAM(other, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(seen.back().hwnd, other)));
      return 0;
    });
    EXPECT_EQ(Win32MessageDialog(nullptr).Show(u"C:\\x.exe. Удалить?", c.buttons,
                                               u"Orvinta AntiVirus"),
              c.answer);
  }
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* at = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = at;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// A name of 250 letters without a space, which the box cannot break at a space: the box keeps
// inside a 1024x768 screen, its text is the whole prompt (broken into lines, nothing left
// out), and Ctrl+C copies the prompt exactly as it was given.
TEST(Win32MessageDialogTest, APromptForALongNameFitsTheScreenAndCopiesExactly) {
  const std::wstring name = std::wstring(240, L'ы') + L"_конец.exe";
  ASSERT_EQ(name.size(), 250u);
  const std::wstring prompt =
      L"C:\\WINDOWS\\system32\\" + name + L"  возможно   Trojan.Test.1. Удалить?";
  std::wstring copied;
  BoxHook hook([&](const std::vector<SeenBox>& seen) {
    SendMessageW(seen.back().hwnd, WM_COPY, 0, 0);
    copied = ClipboardText();
    return IDNO;
  });
  EXPECT_EQ(Win32MessageDialog(nullptr).Show(std::u16string(prompt.begin(), prompt.end()),
                                             DialogButtons::kYesNoExclamation,
                                             u"Orvinta AntiVirus"),
            DialogAnswer::kNo);
  ASSERT_EQ(hook.seen.size(), 1u);
  const SeenBox& box = hook.seen[0];
  EXPECT_GE(box.rect.left, 0);
  EXPECT_GE(box.rect.top, 0);
  EXPECT_LE(box.rect.right - box.rect.left, 1024);
  EXPECT_LE(box.rect.bottom - box.rect.top, 768);
  EXPECT_GT(std::count(box.text.begin(), box.text.end(), L'\n'), 1);
  EXPECT_NE(box.text.find(L"_конец.exe"), std::wstring::npos);
  EXPECT_TRUE(box.text.ends_with(L"Удалить?"));
  EXPECT_EQ(Unbroken(box.text), prompt);
  EXPECT_NE(copied.find(L"\r\n" + prompt + L"\r\n"), std::wstring::npos) << copied;
  EXPECT_NE(copied.find(L"Orvinta AntiVirus"), std::wstring::npos);
}

TEST(Win32MessageDialogTest, ABoxThatCannotOpenIsNeverAYes) {
  // An owner that is no window: the box cannot be shown. Were it shown, the hook would say Yes.
  BoxHook hook([](const std::vector<SeenBox>&) { return IDYES; });
  const HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(Win32MessageDialog(gone).Show(u"C:\\x.exe. Удалить?", DialogButtons::kYesNoExclamation,
                                          u"Orvinta AntiVirus"),
            DialogAnswer::kNo);
}

}  // namespace
}  // namespace orvinta::win32
