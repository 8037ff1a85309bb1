#include "app/win32/scrolling_box.h"

#include <algorithm>
#include <vector>

#include "app/common/front_end_texts.h"
#include "app/win32/clipboard_text.h"
#include "app/win32/wide_text.h"

namespace orvinta::win32 {

namespace {

constexpr int kTextId = 100;
constexpr int kIconId = 20;
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME;

// The keys that scroll the text and how far.
struct ScrollKey {
  UINT key;
  WPARAM scroll;
};
constexpr ScrollKey kScrollKeys[] = {
    {VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
    {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM},
};

// The places in the box, in pixels of its client area, for a font of `metrics`: margins as
// high as a line, buttons as a message box has them.
struct Spacing {
  int margin;
  int icon;
  int button_width;
  int button_height;
  int button_gap;
};

Spacing SpacingOf(const TEXTMETRICW& metrics) {
  const int line = std::max<int>(1, metrics.tmHeight);
  const int letter = std::max<int>(1, metrics.tmAveCharWidth);
  return {.margin = line,
          .icon = GetSystemMetrics(SM_CYICON),
          .button_width = letter * 25 / 2,
          .button_height = line * 7 / 4 + 2,
          .button_gap = letter * 2};
}

// The frame and title bar around the client area.
SIZE FrameOf() {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kBoxStyle, FALSE, kBoxExStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

struct Button {
  int id;
  std::string_view caption;
};

struct OpenScrollingBox {
  const ScrollingBoxText* text;
  DialogButtons buttons;
  std::wstring shown;  // the text's lines, each ended by "\r\n" but the last
  WNDPROC text_procedure = nullptr;  // the edit control's own
};

const OpenScrollingBox* OpenBoxOf(HWND box) {
  return reinterpret_cast<const OpenScrollingBox*>(GetWindowLongPtrW(box, DWLP_USER));
}

// The place in the text as given of `at`, a place in the text as shown.
std::size_t GivenPosition(const OpenScrollingBox& open, std::size_t at) {
  at = std::min(at, open.shown.size());
  std::size_t line = 0;
  std::size_t line_start = 0;
  for (std::size_t end = open.shown.find(L"\r\n"); end != std::wstring::npos && end < at;
       end = open.shown.find(L"\r\n", end + 2)) {
    ++line;
    line_start = end + 2;
  }
  const std::vector<window::TextLine>& lines = open.text->lines;
  if (line >= lines.size()) return open.text->given.size();
  return window::TextPosition(lines, line, std::min(at - std::min(at, line_start), lines[line].length));
}

// The text's WM_COPY: the selected part of the text as given, never the line ends of the
// edit control; nothing selected, the whole box as a message box copies itself.
LRESULT CALLBACK TextProcedure(HWND text, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND box = GetParent(text);
  const OpenScrollingBox* open = OpenBoxOf(box);
  if (message == WM_COPY && open != nullptr) {
    DWORD from = 0;
    DWORD to = 0;
    SendMessageW(text, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (from == to) return SendMessageW(box, WM_COPY, 0, 0);
    const std::size_t start = GivenPosition(*open, from);
    const std::size_t end = std::max(start, GivenPosition(*open, to));
    PutOnClipboard(box, Wide(open->text->given.substr(start, end - start)));
    return 0;
  }
  return CallWindowProcW(open != nullptr ? open->text_procedure : DefWindowProcW, text, message,
                         wparam, lparam);
}

bool IsYesNo(DialogButtons buttons) { return buttons == DialogButtons::kYesNoExclamation; }

std::vector<Button> ButtonsOf(DialogButtons buttons) {
  if (IsYesNo(buttons)) {
    return {{IDYES, front_end_texts::kYesCaption}, {IDNO, front_end_texts::kNoCaption}};
  }
  return {{IDOK, front_end_texts::kOkCaption}};
}

HWND AddControl(HWND box, const wchar_t* kind, const std::wstring& text, DWORD style, int id,
                RECT place, HFONT font) {
  HWND control = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                                 place.top, place.right - place.left, place.bottom - place.top,
                                 box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  if (control != nullptr && font != nullptr) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return control;
}

// Makes the box's controls and gives it its size; the hook round the box centres it.
bool LayOut(HWND box, OpenScrollingBox& open) {
  const ScrollingBoxText& text = *open.text;
  const Spacing spacing = SpacingOf(text.metrics);
  const int scroll_bar = GetSystemMetrics(SM_CXVSCROLL);
  const std::vector<Button> buttons = ButtonsOf(open.buttons);
  const int row_width = static_cast<int>(buttons.size()) * spacing.button_width +
                        static_cast<int>(buttons.size() - 1) * spacing.button_gap;

  const int text_left = 2 * spacing.margin + spacing.icon;
  const int text_right = text_left + text.width + scroll_bar;
  const int client_width = std::max(text_right + spacing.margin, row_width + 2 * spacing.margin);
  const int row_top = spacing.margin + std::max(text.height, spacing.icon) + spacing.margin;
  const int client_height = row_top + spacing.button_height + spacing.margin;

  const LPCWSTR icon_name = open.buttons == DialogButtons::kOkInformation ? IDI_ASTERISK
                                                                          : IDI_EXCLAMATION;
  HWND icon = AddControl(box, L"STATIC", L"", SS_ICON, kIconId,
                         {spacing.margin, spacing.margin, spacing.margin + spacing.icon,
                          spacing.margin + spacing.icon},
                         nullptr);
  if (icon != nullptr) {
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon_name)), 0);
  }
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    if (i > 0) open.shown += L"\r\n";  // the edit control's line end
    open.shown += Wide(text.given.substr(text.lines[i].start, text.lines[i].length));
  }
  HWND edit = AddControl(box, L"EDIT", open.shown,
                         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, kTextId,
                         {text_left, spacing.margin, text_right, spacing.margin + text.height},
                         text.font);
  if (edit == nullptr) return false;
  // The lines were measured to the pixel: the edit control keeps no margins of its own.
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
  open.text_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextProcedure)));

  int left = (client_width - row_width) / 2;
  HWND first = nullptr;
  for (const Button& button : buttons) {
    const DWORD style = WS_TABSTOP | (first == nullptr ? WS_GROUP | BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND made = AddControl(box, L"BUTTON", WideFromUtf8(button.caption), style, button.id,
                           {left, row_top, left + spacing.button_width,
                            row_top + spacing.button_height},
                           text.font);
    if (made == nullptr) return false;
    if (first == nullptr) first = made;
    left += spacing.button_width + spacing.button_gap;
  }

  const SIZE frame = FrameOf();
  SetWindowPos(box, nullptr, 0, 0, client_width + frame.cx, client_height + frame.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The first button is the default one and has the focus, as in a message box.
  SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(buttons.front().id), 0);
  SetFocus(first);
  return true;
}

INT_PTR CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* open = reinterpret_cast<OpenScrollingBox*>(lparam);
      SetWindowLongPtrW(box, DWLP_USER, static_cast<LONG_PTR>(lparam));
      if (!LayOut(box, *open)) EndDialog(box, 0);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const OpenScrollingBox* open = OpenBoxOf(box);
      const int id = LOWORD(wparam);
      if (id == IDYES || id == IDNO || id == IDOK) {
        EndDialog(box, id);
        return TRUE;
      }
      if (id == IDCANCEL && open != nullptr) {
        // Escape or the close button: nothing is agreed to.
        EndDialog(box, IsYesNo(open->buttons) ? IDNO : IDOK);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

window::BoxParts ScrollingBoxParts(const TEXTMETRICW& metrics) {
  const Spacing spacing = SpacingOf(metrics);
  const SIZE frame = FrameOf();
  return {.beside = 3 * spacing.margin + spacing.icon + GetSystemMetrics(SM_CXVSCROLL) + frame.cx,
          .above_and_below = 3 * spacing.margin + spacing.button_height + frame.cy};
}

int ShowScrollingBox(HWND owner, const ScrollingBoxText& text, DialogButtons buttons,
                     std::wstring_view title) {
  // The box's template: no controls (they are made to measure as it opens), its title.
  std::vector<WORD> layout(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* head = reinterpret_cast<DLGTEMPLATE*>(layout.data());
  head->style = kBoxStyle;
  head->dwExtendedStyle = kBoxExStyle;
  layout.push_back(0);  // no menu
  layout.push_back(0);  // the dialog class
  layout.insert(layout.end(), title.begin(), title.end());
  layout.push_back(0);
  OpenScrollingBox open{.text = &text, .buttons = buttons, .shown = {}, .text_procedure = nullptr};
  const INT_PTR pressed = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(layout.data()), owner,
      &BoxProcedure, reinterpret_cast<LPARAM>(&open));
  return pressed == IDYES || pressed == IDNO || pressed == IDOK ? static_cast<int>(pressed) : 0;
}

bool IsScrollingText(HWND control) {
  return GetWindowLongPtrW(control, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TextProcedure);
}

bool ScrollByKey(HWND box, const MSG& message) {
  if (message.message != WM_KEYDOWN || GetKeyState(VK_SHIFT) < 0) return false;
  HWND text = GetDlgItem(box, kTextId);
  if (text == nullptr || !IsScrollingText(text)) return false;
  for (const ScrollKey& key : kScrollKeys) {
    if (key.key == message.wParam) {
      SendMessageW(text, WM_VSCROLL, MAKEWPARAM(key.scroll, 0), 0);
      return true;
    }
  }
  return false;
}

}  // namespace orvinta::win32
