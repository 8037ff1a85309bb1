#include "app/win32/win32_message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/front_end_texts.h"
#include "app/window/letter_answers.h"
#include "app/window/text_lines.h"
#include "app/win32/resource_ids.h"
#include "app/win32/wide_text.h"

namespace orvinta::win32 {

namespace {

// The buttons of a box and their captions.
struct ButtonCaption {
  int id;
  std::string_view caption;
};
constexpr ButtonCaption kButtonCaptions[] = {
    {IDYES, front_end_texts::kYesCaption},
    {IDNO, front_end_texts::kNoCaption},
    {IDOK, front_end_texts::kOkCaption},
};

// A box being opened or open on this thread: its hook, and what Ctrl+C (WM_COPY) copies from
// it. The box's window points back at it (kOpenBoxProperty) once it exists.
struct OpenBox {
  HWND owner = nullptr;
  HHOOK hook = nullptr;
  HHOOK keys = nullptr;  // the letters that answer it
  DialogButtons buttons = DialogButtons::kOkInformation;
  std::wstring copy_text;  // the box's text exactly as given, not as broken into lines
  WNDPROC box_procedure = nullptr;
};
thread_local OpenBox* opening_box = nullptr;
constexpr wchar_t kOpenBoxProperty[] = L"OrvintaOpenBox";

// The box's text as MessageBoxW lays it out is only broken at spaces, so a long name without
// any would make the box wider than the screen. The lines are broken beforehand, where the
// shared line breaking says, in the box's own font and no wider than a comfortable measure
// and a good part of the screen.
std::wstring BrokenIntoLines(std::u16string_view text) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return Wide(text);
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  if (dc == nullptr || font == nullptr) {
    if (font != nullptr) DeleteObject(font);
    if (dc != nullptr) ReleaseDC(nullptr, dc);
    return Wide(text);
  }
  HGDIOBJ old_font = SelectObject(dc, font);
  TEXTMETRICW font_metrics{};
  GetTextMetricsW(dc, &font_metrics);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const double measure = static_cast<double>(window::kMeasureLetters) * font_metrics.tmAveCharWidth;
  const double max_width = std::min(measure, (work.right - work.left) * 0.6);
  const auto width = [dc](std::u16string_view run) {
    SIZE size{};
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(run.data()),
                          static_cast<int>(run.size()), &size);
    return static_cast<double>(size.cx);
  };
  const auto letters = [](std::u16string_view paragraph) {
    // The system's own letters on screen: a base letter with its accents is one.
    std::vector<std::size_t> cuts;
    const std::wstring wide = Wide(paragraph);
    const wchar_t* at = wide.c_str();
    while (*at != L'\0') {
      cuts.push_back(static_cast<std::size_t>(at - wide.c_str()));
      const wchar_t* next = CharNextW(at);
      at = next > at ? next : at + 1;
    }
    cuts.push_back(paragraph.size());
    return cuts;
  };
  const std::vector<window::TextLine> lines =
      window::BreakIntoLines(text, max_width, width, letters);
  SelectObject(dc, old_font);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);

  std::wstring broken;
  std::size_t done = 0;
  for (const window::TextLine& line : lines) {
    // What lies between two lines is a break of the text's own; none there, one of ours.
    if (line.start > done) {
      broken += Wide(text.substr(done, line.start - done));
    } else if (done > 0) {
      broken += L'\n';
    }
    broken += Wide(text.substr(line.start, line.length));
    done = line.start + line.length;
  }
  broken += Wide(text.substr(std::min(done, text.size())));
  return broken;
}

// Ctrl+C on a box copies its title, text and buttons, the text as it was given, whatever
// lines it was broken into.
void CopyExactly(HWND box, const std::wstring& text) {
  const std::wstring rule = L"---------------------------\r\n";
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(box, title.data(),
                                                       static_cast<int>(title.size()))));
  std::wstring buttons;
  for (const ButtonCaption& button : kButtonCaptions) {
    if (GetDlgItem(box, button.id) != nullptr) {
      std::wstring caption = WideFromUtf8(button.caption);
      std::erase(caption, L'&');  // the mark that underlines a letter is no part of it
      buttons += caption + L"   ";
    }
  }
  const std::wstring copied =
      rule + title + L"\r\n" + rule + text + L"\r\n" + rule + buttons + L"\r\n" + rule;
  if (!OpenClipboard(box)) return;
  EmptyClipboard();
  const std::size_t bytes = (copied.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* at = GlobalLock(memory)) {
      std::copy_n(copied.c_str(), copied.size() + 1, static_cast<wchar_t*>(at));
      GlobalUnlock(memory);
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto* open = static_cast<const OpenBox*>(GetPropW(box, kOpenBoxProperty));
  if (open == nullptr) return DefDlgProcW(box, message, wparam, lparam);
  if (message == WM_COPY) {
    CopyExactly(box, open->copy_text);
    return 0;
  }
  const WNDPROC procedure = open->box_procedure;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    RemovePropW(box, kOpenBoxProperty);
  }
  return CallWindowProcW(procedure, box, message, wparam, lparam);
}

bool IsDialogBox(HWND hwnd) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
  return std::wstring_view(name) == L"#32770";
}

// Puts `box` in the middle of `owner` while that is on screen, else of the screen's work area
// (the start-up check's warning comes before Form1 is shown), and always inside the work area.
void CentreBox(HWND box, HWND owner) {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT over = work;
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  RECT own{};
  if (!GetWindowRect(box, &own)) return;
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  const LONG x = std::clamp<LONG>(over.left + (over.right - over.left - width) / 2, work.left,
                                  std::max(work.left, work.right - width));
  const LONG y = std::clamp<LONG>(over.top + (over.bottom - over.top - height) / 2, work.top,
                                  std::max(work.top, work.bottom - height));
  SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CaptionButtons(int code, WPARAM wparam, LPARAM lparam) {
  // The box activates once its buttons exist and before it is drawn.
  if (code == HCBT_ACTIVATE && IsDialogBox(reinterpret_cast<HWND>(wparam))) {
    HWND box = reinterpret_cast<HWND>(wparam);
    for (const ButtonCaption& button : kButtonCaptions) {
      if (GetDlgItem(box, button.id) != nullptr) {
        SetDlgItemTextW(box, button.id, WideFromUtf8(button.caption).c_str());
      }
    }
    static const HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ORVINTA_ICON), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (icon != nullptr) SendMessageW(box, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // The box of this Show, the first time it activates: centred, and it copies its text
    // exactly.
    if (opening_box != nullptr && opening_box->box_procedure == nullptr) {
      CentreBox(box, opening_box->owner);
      // The letters that answer are underlined from the start, not only once Alt is pressed.
      SendMessageW(box, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
    }
    if (opening_box != nullptr && opening_box->box_procedure == nullptr &&
        GetPropW(box, kOpenBoxProperty) == nullptr &&
        SetPropW(box, kOpenBoxProperty, opening_box)) {
      opening_box->box_procedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProcedure)));
    }
  }
  return CallNextHookEx(opening_box != nullptr ? opening_box->hook : nullptr, code, wparam,
                        lparam);
}

// A letter typed in the open box, with Alt (WM_SYSCHAR) or without (WM_CHAR), presses the
// button it answers for. The box's own loop asks this hook before it handles a message.
LRESULT CALLBACK AnswerLetters(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const MSG*>(lparam);
  if (code == MSGF_DIALOGBOX && opening_box != nullptr &&
      (message->message == WM_CHAR || message->message == WM_SYSCHAR)) {
    HWND box = GetAncestor(message->hwnd, GA_ROOT);
    if (const auto answer = window::LetterAnswer(static_cast<char32_t>(message->wParam),
                                                 opening_box->buttons);
        answer && box != nullptr && IsDialogBox(box)) {
      const int id = *answer == DialogAnswer::kYes ? IDYES : IDNO;
      SendMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
      return 1;
    }
  }
  return CallNextHookEx(opening_box != nullptr ? opening_box->keys : nullptr, code, wparam,
                        lparam);
}

}  // namespace

DialogAnswer Win32MessageDialog::Show(std::u16string_view text, DialogButtons buttons,
                                      std::u16string_view title) {
  const bool yes_no = buttons == DialogButtons::kYesNoExclamation;
  OpenBox box{.owner = owner_, .buttons = buttons, .copy_text = Wide(text)};
  OpenBox* outer = opening_box;
  opening_box = &box;
  box.hook = SetWindowsHookExW(WH_CBT, CaptionButtons, nullptr, GetCurrentThreadId());
  box.keys = SetWindowsHookExW(WH_MSGFILTER, AnswerLetters, nullptr, GetCurrentThreadId());
  // Yes is the first button and the default one.
  const int pressed = MessageBoxW(owner_, BrokenIntoLines(text).c_str(), Wide(title).c_str(),
                                  static_cast<UINT>(buttons) | MB_DEFBUTTON1);
  if (box.hook != nullptr) UnhookWindowsHookEx(box.hook);
  if (box.keys != nullptr) UnhookWindowsHookEx(box.keys);
  opening_box = outer;
  if (yes_no) return pressed == IDYES ? DialogAnswer::kYes : DialogAnswer::kNo;
  return DialogAnswer::kOk;
}

}  // namespace orvinta::win32
