// Form1 as a native window: the controls of form1_layout.h at their places in pixels for the
// screen's dots per inch, placed again when the window moves to a screen of another density.
// Labels are static controls, Frame1 an etched frame, Line1 a one-pixel rule, Image1 the start
// picture drawn on a button (so Tab reaches it, Space and Enter press it, and it shows a focus
// frame) and Image2 the icon over it, which lets clicks through to the button.
//
// The class only shows things and reports two events (a click on Image1, the window being
// closed); what they set off lives in the window program (app/window/orvinta_window.h). Use
// it on one thread, which runs a message loop.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "app/window/form1_layout.h"
#include "app/window/form_view.h"
#include "scan/scan_ui.h"

namespace orvinta::win32 {

class Form1Window : public window::FormView {
 public:
  // Creates the window, hidden, at the dots per inch of its screen; Show() shows it with
  // `show_command`. Once `events.closing` has run, the window is destroyed.
  explicit Form1Window(window::FormEvents events, int show_command = SW_SHOWDEFAULT);
  ~Form1Window() override;
  Form1Window(const Form1Window&) = delete;
  Form1Window& operator=(const Form1Window&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The control of the table's row named `name`, or null.
  HWND control(std::string_view name) const;
  // The label that shows `field`.
  HWND control(Field field) const;
  // The dots per inch the controls are placed for.
  int dpi() const { return dpi_; }

  void SetField(Field field, std::u16string_view text) override;
  void SetStartPictureVisible(bool visible) override;
  void Show() override { Show(show_command_); }
  // Shows the window and gives Image1 the keyboard focus.
  void Show(int show_command);
  // Places every control for `dpi` dots per inch, makes the fonts and pictures for it, and
  // gives the window the client area of the form at that density.
  void LayOut(int dpi);

  // Whether `message` is the window's keyboard navigation (Tab, Enter, Space), which it has
  // then handled; the message loop passes every message here first.
  bool HandleDialogKeys(MSG& message);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void DrawImage1(const DRAWITEMSTRUCT& item) const;
  void FreeArt();

  window::FormEvents events_;
  int show_command_;
  HWND hwnd_ = nullptr;
  int dpi_ = window::kStandardDpi;
  std::array<HWND, std::size(window::kForm1Controls)> controls_{};
  HFONT font_ = nullptr;
  HFONT bold_font_ = nullptr;
  HICON icon_ = nullptr;          // Image2's, at its size in pixels
  HBITMAP start_button_ = nullptr;
};

}  // namespace orvinta::win32
