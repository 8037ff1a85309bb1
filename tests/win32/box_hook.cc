#include "tests/win32/box_hook.h"

namespace orvinta::win32::testing {

namespace {

thread_local BoxHook* current = nullptr;

std::wstring TextOf(HWND hwnd) {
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
    // The text: the box's one static with text.
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      GetClassNameW(child, name, 16);
      if (_wcsicmp(name, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
        seen.text = TextOf(child);
      }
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
    if (press != 0) PostMessageW(box, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, press)));
  }
  if (code == HCBT_SETFOCUS && self != nullptr) {
    self->focus_ = reinterpret_cast<HWND>(wparam);
    if (self->box_ != nullptr && !self->seen.empty() && self->seen.back().default_button == 0 &&
        GetParent(self->focus_) == self->box_) {
      self->seen.back().default_button = GetDlgCtrlID(self->focus_);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void PumpUntil(const std::function<bool()>& done) {
  while (!done()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace orvinta::win32::testing
