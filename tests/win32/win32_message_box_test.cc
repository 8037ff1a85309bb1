// The boxes as Windows shows them: the engine's codes give the buttons, icon and default
// the engine asks for, the buttons are captioned in Russian whatever the language of
// Windows, and the pressed button comes back as its answer.
#include "app/win32/win32_message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/common/translation.h"
#include "app/window/window_main.h"
#include "platform/utf8.h"
#include "tests/win32/box_hook.h"

namespace orvinta::win32 {
namespace {

using testing::BoxHook;
using testing::InkBeyond;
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
    // The letters marked with "&" are underlined from the start, not only once Alt is down.
    EXPECT_TRUE(box.letters_underlined);
  }
}

// Every letter of a prompt is drawn inside the box's text control: none is cut off at its
// right edge (where Windows draws a line a few pixels wider than it measures it, and the last
// letter of the widest line, the "?", fell outside) or at its foot.
TEST(Win32MessageDialogTest, EveryLetterOfAPromptIsDrawnInsideTheBox) {
  const wchar_t* const prompts[] = {
      L"C:\\Windows\\Temp\\photo\\u202egpj.doc.exe   Эвристический анализатор: Suspicion file. "
      L"Удалить?",
      L"C:\\Windows\\photo\\u202egpj.doc.exe   Эвристический анализатор: Suspicion file. Удалить?",
      L"C:\\Windows\\System32\\photo\\u202egpj.doc.exe   Эвристический анализатор: Suspicion "
      L"file. Удалить?",
      L"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?",
      L"Сканирование успешно завершено.",
  };
  for (const wchar_t* const& prompt : prompts) {
    SCOPED_TRACE(&prompt - prompts);
    SIZE beyond{-1, -1};
    BoxHook hook([&](const std::vector<SeenBox>& seen) {
      beyond = InkBeyond(seen.back().text_control);
      return IDNO;
    });
    const std::wstring text = prompt;
    Win32MessageDialog(nullptr).Show(std::u16string(text.begin(), text.end()),
                                     DialogButtons::kYesNoExclamation, u"Orvinta AntiVirus");
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(Unbroken(hook.seen[0].text), text);
    EXPECT_EQ(beyond.cx, 0);
    EXPECT_EQ(beyond.cy, 0);
  }
}

// The window's help, each option over what it does in lines of its own: in either language
// the box breaks none of them, so no line falls apart into fragments.
TEST(Win32MessageDialogTest, TheHelpBoxBreaksNoLineOfItsOwn) {
  for (const Language language : {Language::kRussian, Language::kEnglish}) {
    const LanguageScope spoken(language);
    auto help = ParseCommandLine(window::kWindowCommandLine, std::vector<std::string>{"--help"});
    ASSERT_FALSE(help.has_value());
    const std::u16string text = Utf16FromUtf8(BoxText(help.error()));
    BoxHook hook([](const std::vector<SeenBox>&) { return IDOK; });
    Win32MessageDialog(nullptr).Show(text, DialogButtons::kOkInformation, u"Orvinta AntiVirus");
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].text, std::wstring(text.begin(), text.end()));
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

// A path of many folders, whose prompt is far taller than the screen.
std::wstring TallPrompt() {
  std::wstring path = L"C:";
  for (int i = 0; i < 600; ++i) path += L"\\Папка с документами " + std::to_wstring(i);
  return path + L"\\конец.exe  возможно   Trojan.Test.1. Удалить?";
}

std::wstring WithoutLineEnds(std::wstring text) {
  std::erase(text, L'\r');
  std::erase(text, L'\n');
  return text;
}

// Keys typed in an open box, one by one, each once the box has handled the one before, and
// where its text stands before each: the first line in sight, and whether the last is.
struct KeyScript {
  struct Key {
    UINT message;
    WPARAM key;
  };
  std::vector<Key> keys;
  HWND text = nullptr;
  std::size_t next = 0;
  std::vector<LRESULT> first_lines;
  std::vector<bool> at_end;
};
thread_local KeyScript* script = nullptr;

void CALLBACK TypeNextKey(HWND, UINT, UINT_PTR timer, DWORD) {
  if (script == nullptr || script->next == script->keys.size()) {
    KillTimer(nullptr, timer);
    return;
  }
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof scroll;
  scroll.fMask = SIF_ALL;
  GetScrollInfo(script->text, SB_VERT, &scroll);
  script->first_lines.push_back(SendMessageW(script->text, EM_GETFIRSTVISIBLELINE, 0, 0));
  script->at_end.push_back(scroll.nPos + static_cast<int>(scroll.nPage) > scroll.nMax);
  const KeyScript::Key key = script->keys[script->next++];
  if (script->next == script->keys.size()) KillTimer(nullptr, timer);
  PostMessageW(GetFocus(), key.message, key.key, 1);
}

// A prompt taller than the screen opens in a box of the same make whose text scrolls: the
// keys scroll it from the default button to its very end and back, and the prompt is then
// answered as any other, by its letters, Enter or Escape.
TEST(Win32MessageDialogTest, APromptTallerThanTheScreenScrollsFromTheKeyboard) {
  struct AnswerCase {
    const char* name;
    DialogButtons buttons;
    std::vector<KeyScript::Key> keys;  // typed once the text has been scrolled
    DialogAnswer answer;
  };
  const std::vector<std::pair<int, std::wstring>> yes_no_captions = {{IDYES, L"&Да"},
                                                                      {IDNO, L"&Нет"}};
  const std::vector<std::pair<int, std::wstring>> ok_caption = {{IDOK, L"OK"}};
  // clang-format off
  const AnswerCase cases[] = {
      {"Д", DialogButtons::kYesNoExclamation, {{WM_CHAR, L'Д'}}, DialogAnswer::kYes},
      {"Alt+н", DialogButtons::kYesNoExclamation, {{WM_SYSCHAR, L'н'}}, DialogAnswer::kNo},
      {"Enter", DialogButtons::kYesNoExclamation, {{WM_KEYDOWN, VK_RETURN}}, DialogAnswer::kYes},
      {"Escape", DialogButtons::kYesNoExclamation, {{WM_KEYDOWN, VK_ESCAPE}}, DialogAnswer::kNo},
      // A message answers no letter; Escape closes it as OK does.
      {"д, then Escape in a message", DialogButtons::kOkInformation,
       {{WM_CHAR, L'д'}, {WM_KEYDOWN, VK_ESCAPE}}, DialogAnswer::kOk},
      {"Enter in a warning", DialogButtons::kOkExclamation, {{WM_KEYDOWN, VK_RETURN}}, DialogAnswer::kOk},
  };
  // clang-format on
  const std::wstring prompt = TallPrompt();
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HWND owner = CreateWindowExW(0, L"STATIC", L"Form1", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                               400, 300, nullptr, nullptr, nullptr, nullptr);
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool yes_no = c.buttons == DialogButtons::kYesNoExclamation;
    KeyScript keys;
    keys.keys = {{WM_KEYDOWN, VK_DOWN},
                 {WM_KEYDOWN, VK_NEXT},
                 {WM_KEYDOWN, VK_END},
                 {WM_KEYDOWN, VK_UP},
                 {WM_KEYDOWN, VK_HOME}};
    keys.keys.insert(keys.keys.end(), c.keys.begin(), c.keys.end());
    script = &keys;
    bool owner_disabled = false;
    LONG style = 0;
    std::wstring copied;
    std::wstring selected;  // as shown, line ends and all
    std::wstring before_selection;
    std::wstring copied_part;
    BoxHook hook([&](const std::vector<SeenBox>& seen) {
      const SeenBox& box = seen.back();
      owner_disabled = !IsWindowEnabled(owner);
      style = GetWindowLongW(box.hwnd, GWL_STYLE);
      SendMessageW(box.hwnd, WM_COPY, 0, 0);
      copied = ClipboardText();
      // Part of the text selected across its line ends copies as given, without them.
      std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(box.text_control)) + 1, L'\0');
      shown.resize(static_cast<std::size_t>(
          GetWindowTextW(box.text_control, shown.data(), static_cast<int>(shown.size()))));
      selected = shown.substr(50, 200);
      before_selection = shown.substr(0, 50);
      SendMessageW(box.text_control, EM_SETSEL, 50, 250);
      SendMessageW(box.text_control, WM_COPY, 0, 0);
      copied_part = ClipboardText();
      SendMessageW(box.text_control, EM_SETSEL, 0, 0);
      keys.text = box.text_control;
      SetTimer(nullptr, 0, 20, &TypeNextKey);
      return 0;
    });
    EXPECT_EQ(Win32MessageDialog(owner).Show(std::u16string(prompt.begin(), prompt.end()),
                                             c.buttons, u"Orvinta AntiVirus"),
              c.answer);
    script = nullptr;
    ASSERT_EQ(hook.seen.size(), 1u);
    const SeenBox& box = hook.seen[0];
    // Made as the message box is: title, buttons, default, icon, letters, modal to its owner,
    // no minimise or maximise, inside the work area.
    EXPECT_EQ(box.title, L"Orvinta AntiVirus");
    EXPECT_EQ(box.buttons, yes_no ? yes_no_captions : ok_caption);
    EXPECT_EQ(box.default_button, yes_no ? IDYES : IDOK);
    EXPECT_TRUE(box.has_icon);
    EXPECT_TRUE(box.letters_underlined);
    EXPECT_TRUE(owner_disabled);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_GE(box.rect.left, work.left);
    EXPECT_GE(box.rect.top, work.top);
    EXPECT_LE(box.rect.right, work.right);
    EXPECT_LE(box.rect.bottom, work.bottom);
    // The whole text, in lines, copied exactly as given.
    EXPECT_EQ(Unbroken(box.text), prompt);
    EXPECT_NE(copied.find(L"\r\n" + prompt + L"\r\n"), std::wstring::npos);
    EXPECT_NE(selected.find(L"\r\n"), std::wstring::npos);
    EXPECT_EQ(copied_part, prompt.substr(WithoutLineEnds(before_selection).size(),
                                         WithoutLineEnds(selected).size()));
    // Before any key, after Down, Page Down, End, Up and Home.
    ASSERT_EQ(keys.first_lines.size(), 5 + c.keys.size());
    const std::vector<LRESULT>& first = keys.first_lines;
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 1);
    EXPECT_GT(first[2], 2);
    EXPECT_GT(first[3], first[2]);
    EXPECT_EQ(first[4], first[3] - 1);
    EXPECT_EQ(first[5], 0);
    EXPECT_EQ(std::vector<bool>(keys.at_end.begin(), keys.at_end.begin() + 6),
              (std::vector<bool>{false, false, false, true, false, false}));
  }
  DestroyWindow(owner);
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
