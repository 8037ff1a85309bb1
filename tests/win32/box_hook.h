// What a test sees of the boxes its thread opens: a hook that reads each box as it opens
// (its title, text, buttons and their captions, its default button, its title-bar icon) and
// then presses one of its buttons, as a user would.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace orvinta::win32::testing {

struct SeenBox {
  std::wstring title;
  std::wstring text;
  std::vector<std::pair<int, std::wstring>> buttons;  // id and caption, for IDOK..IDNO
  int default_button = 0;  // the button first given the focus
  bool has_icon = false;
  HWND hwnd = nullptr;  // the box, while it is open
  RECT rect{};          // where it is on the screen as it opens
  HWND text_control = nullptr;  // the control that shows the text, while the box is open
  bool letters_underlined = false;  // its buttons' marked letters shown underlined
};

class BoxHook {
 public:
  // `press` picks the button to press for each box (by the boxes seen so far, this one
  // last); 0 presses none.
  explicit BoxHook(std::function<int(const std::vector<SeenBox>&)> press);
  ~BoxHook();
  BoxHook(const BoxHook&) = delete;
  BoxHook& operator=(const BoxHook&) = delete;

  std::vector<SeenBox> seen;

 private:
  static LRESULT CALLBACK Procedure(int code, WPARAM wparam, LPARAM lparam);
  std::function<int(const std::vector<SeenBox>&)> press_;
  HHOOK hook_ = nullptr;
  HWND box_ = nullptr;    // the box seen last
  HWND focus_ = nullptr;  // the window last given the focus
};

// A box's text without the line feeds its line breaking put in, for a text that had none.
inline std::wstring Unbroken(std::wstring text) {
  std::erase(text, L'\n');
  return text;
}

// How far the letters of a text control, drawn as it draws them but unclipped, run past its
// client area: {columns to the right, rows below}; {0, 0} when every letter is whole.
SIZE InkBeyond(HWND control);

// Runs the thread's messages until `done` holds.
void PumpUntil(const std::function<bool()>& done);

}  // namespace orvinta::win32::testing
