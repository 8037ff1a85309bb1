/*
 * Shows a standard message box whose button captions and small icon are replaced by a thread-local
 * CBT hook, installed only while MessageBoxW runs. Show saves any hook already stored, installs
 * its own, and restores the saved one afterwards. Because of this, a box opened while another is
 * showing leaves the outer box's hook value in place. Answers collapse to Yes or No for the yes/no
 * box and to OK for every other box.
 */
#include "app/win32/message_box.h"

#include "app/common/front_end_texts.h"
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

// The hook of the box open on this thread.
thread_local HHOOK box_hook = nullptr;

bool IsDialogBox(HWND hwnd) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
  // #32770 is the system class of dialog boxes, which a message box uses; other windows activating
  // on the thread are left alone.
  return std::wstring_view(name) == L"#32770";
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
    // Loaded once per process at the small icon size and reused for every later box.
    static const HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ORVINTA_ICON), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (icon != nullptr) SendMessageW(box, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  return CallNextHookEx(box_hook, code, wparam, lparam);
}

}  // namespace

DialogAnswer Win32MessageDialog::Show(std::u16string_view text, DialogButtons buttons,
                                      std::u16string_view title) {
  const bool yes_no = buttons == DialogButtons::kYesNoExclamation;
  HHOOK outer = box_hook;
  box_hook = SetWindowsHookExW(WH_CBT, CaptionButtons, nullptr, GetCurrentThreadId());
  // Yes is the first button and the default one.
  const int pressed = MessageBoxW(owner_, Wide(text).c_str(), Wide(title).c_str(),
                                  static_cast<UINT>(buttons) | MB_DEFBUTTON1);
  if (box_hook != nullptr) UnhookWindowsHookEx(box_hook);
  box_hook = outer;
  // Any result other than IDYES, including a box that failed to show, counts as No.
  if (yes_no) return pressed == IDYES ? DialogAnswer::kYes : DialogAnswer::kNo;
  return DialogAnswer::kOk;
}

}  // namespace orvinta::win32
