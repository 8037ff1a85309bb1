#include "app/win32/form1_window.h"

#include <iterator>

#include "app/win32/resource_ids.h"
#include "app/win32/wide_text.h"
#include "scan/texts.h"

namespace orvinta::win32 {

namespace {

using window::Align;
using window::Art;
using window::FormControl;
using window::In;
using window::Kind;
using window::kForm1Controls;
using window::PixelRect;

constexpr wchar_t kClassName[] = L"OrvintaForm1";
// The form paints its background under its controls too: Frame1 draws only its edge.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
// Control ids: the row's place in the table from here, clear of IDOK and IDCANCEL.
constexpr int kFirstId = 100;
// A screen of another density: sent by Windows 8.1 and later to a window that says it follows
// each screen's density (the manifest does).
constexpr UINT kDpiChanged = 0x02E0;
constexpr COLORREF kStatusGreen =
    RGB(window::kStatusGreen.red, window::kStatusGreen.green, window::kStatusGreen.blue);

// Calls of newer Windows, looked up so that the program still starts where they are missing.
template <typename Function>
Function User32(const char* name) {
  FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

int DpiOf(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi_for_window = User32<GetDpiForWindowFn>("GetDpiForWindow");
  if (get_dpi_for_window != nullptr) {
    if (const UINT dpi = get_dpi_for_window(hwnd); dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : window::kStandardDpi;
}

// Whether `hwnd` is shown on its parent, whether or not the parent is.
bool Shown(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// Gives `hwnd` a client area of `width` x `height`: its frame and title bar are measured as
// they are, whatever density the system drew them for.
void SetClientSize(HWND hwnd, int width, int height) {
  RECT outer{};
  RECT client{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left - client.right + width,
               outer.bottom - outer.top - client.bottom + height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON LoadIconSized(int width, int height) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ORVINTA_ICON),
                                       IMAGE_ICON, width, height, 0));
}

void RegisterFormClass(WNDPROC procedure) {
  WNDCLASSEXW form{};
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &form)) return;
  form.cbSize = sizeof form;
  form.lpfnWndProc = procedure;
  form.hInstance = GetModuleHandleW(nullptr);
  form.hIcon = LoadIconSized(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  form.hIconSm = LoadIconSized(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The window, the frame and every label share the system colour for highlighted text.
  form.hbrBackground = GetSysColorBrush(COLOR_HIGHLIGHTTEXT);
  form.lpszClassName = kClassName;
  RegisterClassExW(&form);
}

struct Control {
  const wchar_t* window_class;
  DWORD style;
};

Control ControlFor(const FormControl& row) {
  switch (row.kind) {
    case Kind::kFrame:
      return {L"STATIC", SS_ETCHEDFRAME};
    case Kind::kLine:
      return {L"STATIC", SS_BLACKRECT};
    case Kind::kPicture:
      // The start picture is a button for the keyboard; the icon is drawn by the form and,
      // with no SS_NOTIFY, lets the mouse through to the button beneath.
      if (row.artwork == Art::kStartButton) return {L"BUTTON", BS_OWNERDRAW | WS_TABSTOP};
      return {L"STATIC", SS_OWNERDRAW};
    case Kind::kLabel:
      break;
  }
  DWORD align = SS_LEFT;
  if (row.alignment == Align::kCentre) align = SS_CENTER;
  if (row.alignment == Align::kRight) align = SS_RIGHT;
  // Labels taller than one line wrap their text; a one-line label on the left never does.
  if (row.alignment == Align::kLeft && !window::Wraps(row)) align = SS_LEFTNOWORDWRAP;
  return {L"STATIC", align | SS_NOPREFIX};
}

std::size_t RowOf(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kForm1Controls); ++i) {
    if (kForm1Controls[i].name == name) return i;
  }
  return std::size(kForm1Controls);
}

const std::size_t kFrame1 = RowOf("Frame1");
const std::size_t kImage1 = RowOf("Image1");
const std::size_t kImage2 = RowOf("Image2");
const std::size_t kLabel11 = RowOf("Label11");

// The start button's picture stretched over `where` of `dc`.
void DrawStartButton(HDC dc, HBITMAP picture, const RECT& where) {
  BITMAP size{};
  GetObjectW(picture, sizeof size, &size);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, where.left, where.top, where.right - where.left, where.bottom - where.top,
             source, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

Form1Window::Form1Window(window::FormEvents events, int show_command)
    : events_(std::move(events)), show_command_(show_command) {
  RegisterFormClass(&Procedure);
  start_button_ = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                  MAKEINTRESOURCEW(ORVINTA_START_BUTTON),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  const std::wstring caption = Wide(texts::kCaption);
  hwnd_ = CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Until here the window's own messages went to the default procedure.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  for (std::size_t i = 0; i < std::size(kForm1Controls); ++i) {
    const FormControl& row = kForm1Controls[i];
    const Control control = ControlFor(row);
    const std::wstring text = Wide(row.text);
    const std::wstring name(row.name.begin(), row.name.end());
    controls_[i] = CreateWindowExW(0, control.window_class, text.c_str(),
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | control.style, 0, 0,
                                   0, 0, hwnd_, reinterpret_cast<HMENU>(kFirstId + i),
                                   GetModuleHandleW(nullptr), nullptr);
  }
  // Frame1 lies beneath the controls inside it, and the icon over the left of the start
  // button, whose picture leaves room for it.
  SetWindowPos(controls_[kFrame1], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(controls_[kImage2], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  LayOut(DpiOf(hwnd_));
}

Form1Window::~Form1Window() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  FreeArt();
  if (start_button_ != nullptr) DeleteObject(start_button_);
}

HWND Form1Window::control(std::string_view name) const {
  const std::size_t row = RowOf(name);
  return row < controls_.size() ? controls_[row] : nullptr;
}

HWND Form1Window::control(Field field) const {
  for (const window::FieldLabel& row : window::kFieldLabels) {
    if (row.field == field) return control(row.name);
  }
  return nullptr;
}

void Form1Window::SetField(Field field, std::u16string_view text) {
  SetWindowTextW(control(field), Wide(text).c_str());
}

void Form1Window::SetStartPictureVisible(bool visible) {
  HWND image1 = controls_[kImage1];
  ShowWindow(image1, visible ? SW_SHOWNA : SW_HIDE);
  // The icon draws the button beneath it, or not.
  InvalidateRect(controls_[kImage2], nullptr, TRUE);
  // Hiding the start picture took its focus away; when it comes back with nothing else
  // focused, a keyboard user can start the next scan at once.
  const HWND focus = GetFocus();
  if (visible && GetForegroundWindow() == hwnd_ && (focus == nullptr || focus == hwnd_)) {
    SetFocus(image1);
  }
}

void Form1Window::Show(int show_command) {
  ShowWindow(hwnd_, show_command);
  UpdateWindow(hwnd_);
  if (Shown(controls_[kImage1])) SetFocus(controls_[kImage1]);
}

void Form1Window::FreeArt() {
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(bold_font_)}) {
    if (object != nullptr) DeleteObject(object);
  }
  if (icon_ != nullptr) DestroyIcon(icon_);
  font_ = bold_font_ = nullptr;
  icon_ = nullptr;
}

void Form1Window::LayOut(int dpi) {
  dpi_ = dpi;
  FreeArt();
  // The classic dialog face at 8.25 point with the Cyrillic character set.
  const int height = -MulDiv(static_cast<int>(window::kFontPoints * 100), dpi, 72 * 100);
  const std::wstring face(window::kFontFace.begin(), window::kFontFace.end());
  for (auto [font, weight] : {std::pair{&font_, FW_NORMAL}, std::pair{&bold_font_, FW_BOLD}}) {
    *font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, window::kCyrillicCharset,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, face.c_str());
  }
  for (std::size_t i = 0; i < std::size(kForm1Controls); ++i) {
    const PixelRect place = window::PlaceInForm(kForm1Controls[i], dpi);
    SetWindowPos(controls_[i], nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(controls_[i], WM_SETFONT,
                 reinterpret_cast<WPARAM>(i == kLabel11 ? bold_font_ : font_), FALSE);
  }
  const PixelRect image2 = window::PlaceInForm(kForm1Controls[kImage2], dpi);
  icon_ = LoadIconSized(image2.width, image2.height);
  const PixelRect client = window::ClientArea(dpi);
  SetClientSize(hwnd_, client.width, client.height);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Form1Window::HandleDialogKeys(MSG& message) {
  return hwnd_ != nullptr && IsDialogMessageW(hwnd_, &message);
}

void Form1Window::DrawImage1(const DRAWITEMSTRUCT& item) const {
  if (item.hwndItem == controls_[kImage1]) {
    DrawStartButton(item.hDC, start_button_, item.rcItem);
    if ((item.itemState & ODS_FOCUS) != 0) {
      // The dotted frame of a focused button, inside the picture's raised edge.
      const int inset = MulDiv(window::kFocusInset, dpi_, window::kStandardDpi);
      RECT frame = item.rcItem;
      InflateRect(&frame, -inset, -inset);
      DrawFocusRect(item.hDC, &frame);
    }
    return;
  }
  // Image2: what lies beneath it (the start button while it is shown), then the icon.
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_HIGHLIGHTTEXT));
  if (Shown(controls_[kImage1])) {
    const PixelRect button = window::PlaceInForm(kForm1Controls[kImage1], dpi_);
    const PixelRect icon = window::PlaceInForm(kForm1Controls[kImage2], dpi_);
    const RECT beneath{button.left - icon.left, button.top - icon.top,
                       button.left - icon.left + button.width, button.top - icon.top + button.height};
    DrawStartButton(item.hDC, start_button_, beneath);
  }
  DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, icon_,
             item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top, 0,
             nullptr, DI_NORMAL);
}

LRESULT CALLBACK Form1Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* form = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return form->Handle(message, wparam, lparam);
}

LRESULT Form1Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      // The status line is green.
      SetTextColor(dc, reinterpret_cast<HWND>(lparam) == controls_[kLabel11]
                           ? kStatusGreen
                           : GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_HIGHLIGHTTEXT));
    }
    case WM_DRAWITEM:
      DrawImage1(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wparam) == controls_[kImage1]) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_COMMAND: {
      const bool clicked = reinterpret_cast<HWND>(lparam) == controls_[kImage1] &&
                           HIWORD(wparam) == BN_CLICKED;
      // Enter, which the dialog keys send as IDOK, presses the start picture when it has the focus.
      const bool entered = LOWORD(wparam) == IDOK && lparam == 0 &&
                           GetFocus() == controls_[kImage1];
      if ((clicked || entered) && Shown(controls_[kImage1]) && events_.start_clicked) {
        events_.start_clicked();
      }
      return 0;
    }
    case kDpiChanged: {
      LayOut(HIWORD(wparam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      if (events_.closing) events_.closing();
      DestroyWindow(hwnd_);
      return 0;
    case WM_NCDESTROY: {
      HWND gone = hwnd_;
      SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return DefWindowProcW(gone, message, wparam, lparam);
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace orvinta::win32
