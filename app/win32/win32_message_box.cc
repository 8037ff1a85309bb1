#include "app/win32/win32_message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/front_end_texts.h"
#include "app/window/box_room.h"
#include "app/window/letter_answers.h"
#include "app/window/text_lines.h"
#include "app/win32/box_text.h"
#include "app/win32/clipboard_text.h"
#include "app/win32/resource_ids.h"
#include "app/win32/scrolling_box.h"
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
  HHOOK keys = nullptr;  // its keys: the letters that answer it, Ctrl+C, the scroll keys
  DialogButtons buttons = DialogButtons::kOkInformation;
  std::u16string_view given;  // the box's text exactly as given, not as broken into lines
  std::wstring copy_text;  // the same, for Ctrl+C
  WNDPROC box_procedure = nullptr;
};
thread_local OpenBox* opening_box = nullptr;
constexpr wchar_t kOpenBoxProperty[] = L"OrvintaOpenBox";

// What a box shows and how: the text broken into lines beforehand, and whether those lines
// are taller than the screen allows, so that the box must scroll them.
struct LaidOutText {
  std::wstring broken;  // for MessageBoxW: its lines, a line feed where ours break
  bool scrolls = false;
  ScrollingBoxText scrolling;  // for the scrolling box, when it scrolls
};

// The box's text as MessageBoxW lays it out is only broken at spaces, so a long name without
// any would make the box wider than the screen. The lines are broken beforehand, where the
// shared line breaking says, in the box's own font and no wider than a comfortable measure
// and a good part of the screen. A text taller than the screen's work area allows goes to the
// scrolling box instead, its lines broken again to make room for the scroll bar.
LaidOutText LaidOut(std::u16string_view text, HFONT font) {
  LaidOutText laid_out;
  if (font == nullptr) {
    laid_out.broken = Wide(text);
    return laid_out;
  }
  const TextMeasure measure(font);
  const TEXTMETRICW& metrics = measure.metrics();
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const double measure_width = std::min<double>(
      static_cast<double>(window::kMeasureLetters) * metrics.tmAveCharWidth,
      (work.right - work.left) * 0.6);
  const window::Extent room =
      window::RoomForText({work.right - work.left, work.bottom - work.top},
                          ScrollingBoxParts(metrics), static_cast<int>(measure_width));
  std::vector<window::TextLine> lines = measure.Lines(text, room.width);
  const int line_height = std::max<int>(1, metrics.tmHeight);
  if (!window::MustScroll(static_cast<int>(lines.size()) * line_height, room)) {
    laid_out.broken = JoinedLines(text, lines, L"\n");
    return laid_out;
  }
  // The scroll bar takes its width from the lines.
  lines = measure.Lines(text, std::max(1, room.width - GetSystemMetrics(SM_CXVSCROLL)));
  laid_out.scrolls = true;
  ScrollingBoxText& scrolling = laid_out.scrolling;
  scrolling.given = text;
  scrolling.width = measure.DrawnWidth(text, lines);
  scrolling.lines = std::move(lines);
  scrolling.height = window::ScrollingHeight(room, line_height);
  scrolling.font = font;
  scrolling.metrics = metrics;
  return laid_out;
}

// MessageBoxW sizes its text control to its own measure of the widest line, which Windows can
// draw a few pixels wider: the end of that line, the "?" of a question, would be cut off. As
// the box opens, its text is broken again at the control's own width and stops wrapping there,
// and the control, with the box and its buttons, grows to what the lines take as drawn.
void FitTextControl(HWND box, std::u16string_view given) {
  HWND text = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, static_cast<int>(std::size(kind)));
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (_wcsicmp(kind, L"Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT &&
        GetWindowTextLengthW(child) > 0) {
      text = child;
    }
  }
  if (text == nullptr) return;
  RECT client{};
  GetClientRect(text, &client);
  const TextMeasure measure(reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
  const std::vector<window::TextLine> lines = measure.Lines(given, client.right);
  const int grow_x = std::max<int>(0, measure.DrawnWidth(given, lines) - client.right);
  const int grow_y = std::max<int>(
      0, static_cast<int>(lines.size()) * measure.metrics().tmHeight - client.bottom);
  SetWindowLongW(text, GWL_STYLE,
                 (GetWindowLongW(text, GWL_STYLE) & ~SS_TYPEMASK) | SS_LEFTNOWORDWRAP);
  SetWindowTextW(text, JoinedLines(given, lines, L"\n").c_str());
  if (grow_x == 0 && grow_y == 0) return;
  RECT text_place{};
  GetWindowRect(text, &text_place);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&text_place), 2);
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    if (child == text) {
      SetWindowPos(child, nullptr, 0, 0, place.right - place.left + grow_x,
                   place.bottom - place.top + grow_y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (place.top >= text_place.bottom) {
      // The buttons, below the text: down with it, and still in the middle.
      SetWindowPos(child, nullptr, place.left + grow_x / 2, place.top + grow_y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  RECT own{};
  GetWindowRect(box, &own);
  SetWindowPos(box, nullptr, 0, 0, own.right - own.left + grow_x, own.bottom - own.top + grow_y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
  PutOnClipboard(box, rule + title + L"\r\n" + rule + text + L"\r\n" + rule + buttons + L"\r\n" +
                          rule);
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
      FitTextControl(box, opening_box->given);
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

// The keys of the open box, which its own loop asks this hook about before it handles them:
// a letter typed, with Alt (WM_SYSCHAR) or without (WM_CHAR), presses the button it answers
// for; Ctrl+C copies the box; the scroll keys scroll a text that scrolls.
LRESULT CALLBACK BoxKeys(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const MSG*>(lparam);
  HWND box = code == MSGF_DIALOGBOX && opening_box != nullptr && message->hwnd != nullptr
                 ? GetAncestor(message->hwnd, GA_ROOT)
                 : nullptr;
  if (box != nullptr && !IsDialogBox(box)) box = nullptr;
  if (box != nullptr && message->message == WM_KEYDOWN && message->wParam == 'C' &&
      GetKeyState(VK_CONTROL) < 0) {
    // The scrolling text copies what is selected in it, else the box copies itself.
    HWND focus = GetFocus();
    SendMessageW(focus != nullptr && GetParent(focus) == box && IsScrollingText(focus) ? focus : box,
                 WM_COPY, 0, 0);
    return 1;
  }
  if (box != nullptr && ScrollByKey(box, *message)) return 1;
  if (box != nullptr && (message->message == WM_CHAR || message->message == WM_SYSCHAR)) {
    if (const auto answer = window::LetterAnswer(static_cast<char32_t>(message->wParam),
                                                 opening_box->buttons)) {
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
  const HFONT font = CreateMessageFont();
  const LaidOutText laid_out = LaidOut(text, font);
  OpenBox box{.owner = owner_, .buttons = buttons, .given = text, .copy_text = Wide(text)};
  OpenBox* outer = opening_box;
  opening_box = &box;
  box.hook = SetWindowsHookExW(WH_CBT, CaptionButtons, nullptr, GetCurrentThreadId());
  box.keys = SetWindowsHookExW(WH_MSGFILTER, BoxKeys, nullptr, GetCurrentThreadId());
  // Yes is the first button and the default one.
  const int pressed =
      laid_out.scrolls
          ? ShowScrollingBox(owner_, laid_out.scrolling, buttons, Wide(title))
          : MessageBoxW(owner_, laid_out.broken.c_str(), Wide(title).c_str(),
                        static_cast<UINT>(buttons) | MB_DEFBUTTON1);
  if (font != nullptr) DeleteObject(font);
  if (box.hook != nullptr) UnhookWindowsHookEx(box.hook);
  if (box.keys != nullptr) UnhookWindowsHookEx(box.keys);
  opening_box = outer;
  if (yes_no) return pressed == IDYES ? DialogAnswer::kYes : DialogAnswer::kNo;
  return DialogAnswer::kOk;
}

}  // namespace orvinta::win32
