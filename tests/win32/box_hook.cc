/*
 * A WH_CBT hook on the calling thread reads each window of the system's dialog class as it
 * activates, then lets `press_` choose a button to click. The static Procedure finds its object
 * through a thread-local pointer, so one thread holds one live BoxHook at a time, and the
 * destructor clears that pointer. Focus changes are tracked too, because a box's default button
 * may get the focus before or after it activates. InkBeyond measures text overflow by drawing into
 * an offscreen bitmap, and PumpUntil runs messages while a test waits.
 */
#include "tests/win32/box_hook.h"

#include <algorithm>

namespace orvinta::win32::testing {

namespace {

thread_local BoxHook* current = nullptr;

std::wstring TextOf(HWND hwnd) {
  // Room for the terminator; the resize then trims to the count GetWindowTextW copied, so an empty
  // title gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool IsBox(HWND hwnd) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  return std::wstring_view(name) == L"#32770";
}

}  // namespace

BoxHook::BoxHook(std::function<int(const std::vector<SeenBox>&)> press)
    : press_(std::move(press)) {
  current = this;
  hook_ = SetWindowsHookExW(WH_CBT, &Procedure, nullptr, GetCurrentThreadId());
}

BoxHook::~BoxHook() {
  UnhookWindowsHookEx(hook_);
  current = nullptr;
}

LRESULT CALLBACK BoxHook::Procedure(int code, WPARAM wparam, LPARAM lparam) {
  BoxHook* self = current;
  if (code == HCBT_ACTIVATE && self != nullptr && IsBox(reinterpret_cast<HWND>(wparam))) {
    HWND box = reinterpret_cast<HWND>(wparam);
    SeenBox seen;
    seen.title = TextOf(box);
    for (int id = IDOK; id <= IDNO; ++id) {
      if (HWND button = GetDlgItem(box, id); button != nullptr) {
        seen.buttons.emplace_back(id, TextOf(button));
      }
    }
    // The text: the box's one static or edit control with text, its lines ended by line
    // feeds alone.
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      GetClassNameW(child, name, 16);
      // Each matching child overwrites the one before, so with several the last in z-order wins.
      if ((_wcsicmp(name, L"Static") == 0 || _wcsicmp(name, L"Edit") == 0) &&
          GetWindowTextLengthW(child) > 0) {
        seen.text = TextOf(child);
        std::erase(seen.text, L'\r');
        seen.text_control = child;
      }
    }
    // Starts true only when there are buttons; any button hiding its accelerators makes it false.
    seen.letters_underlined = !seen.buttons.empty();
    for (const auto& [id, caption] : seen.buttons) {
      const LRESULT state = SendMessageW(GetDlgItem(box, id), WM_QUERYUISTATE, 0, 0);
      seen.letters_underlined = seen.letters_underlined && (state & UISF_HIDEACCEL) == 0;
    }
    seen.has_icon = SendMessageW(box, WM_GETICON, ICON_SMALL, 0) != 0;
    seen.hwnd = box;
    GetWindowRect(box, &seen.rect);
    // The box gives its default button the focus as it opens (which may come before it
    // activates, or after).
    if (self->focus_ != nullptr && GetParent(self->focus_) == box) {
      seen.default_button = GetDlgCtrlID(self->focus_);
    }
    self->seen.push_back(std::move(seen));
    self->box_ = box;
    const int press = self->press_(self->seen);
    // Posted rather than sent, so the click is handled by the box's own loop after this hook
    // returns.
    if (press != 0) PostMessageW(box, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, press)));
  }
  if (code == HCBT_SETFOCUS && self != nullptr) {
    self->focus_ = reinterpret_cast<HWND>(wparam);
    // Fills the default only when activation did not, for a box that gives the focus after
    // activating.
    if (self->box_ != nullptr && !self->seen.empty() && self->seen.back().default_button == 0 &&
        GetParent(self->focus_) == self->box_) {
      self->seen.back().default_button = GetDlgCtrlID(self->focus_);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

SIZE InkBeyond(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  const std::wstring text = TextOf(control);
  // The format the static control draws its text with, as its style asks.
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  UINT format = DT_LEFT | DT_EXPANDTABS | DT_NOCLIP;
  if ((style & SS_TYPEMASK) == SS_LEFT) format |= DT_WORDBREAK;
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  const int room = 200;  // around the client area, for letters running past it
  const int width = client.right + room;
  const int height = client.bottom + room;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down, so pixel y counts from the top, like the client
  // area.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(control);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  const HGDIOBJ old_font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  RECT area = client;
  // Drawn from the client rectangle's corner with DT_NOCLIP, so letters that would be cut off land
  // in the white room beyond it.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
  GdiFlush();
  SIZE beyond{0, 0};
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[y * width + x] & 0xFFFFFF) == 0xFFFFFF) continue;
      // Any non-white pixel counts: with client.right 100, ink at x 104 gives cx 5; ink inside the
      // area gives at most 0, keeping the zero start.
      beyond.cx = std::max<LONG>(beyond.cx, x + 1 - client.right);
      beyond.cy = std::max<LONG>(beyond.cy, y + 1 - client.bottom);
    }
  }
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(control, screen);
  return beyond;
}

void PumpUntil(const std::function<bool()>& done) {
  while (!done()) {
    // Waits up to 50 ms or until input arrives, so `done` is checked again at least that often.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace orvinta::win32::testing
