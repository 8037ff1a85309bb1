// Windows' own Form1 as the window program's tests drive it, under Wine.
#include "app/win32/form1_window.h"
#include "app/win32/win32_toolkit.h"
#include "tests/win32/box_hook.h"
#include "tests/window/test_view.h"

namespace orvinta::window::testing {
namespace {

using win32::Form1Window;
using win32::Win32Toolkit;

// Sizes the buffer one past the text's length for the terminator, then trims it to the count
// GetWindowTextW actually copied before widening each wchar_t into a char16_t.
std::u16string TextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return {text.begin(), text.end()};
}

// Every query goes through form_, which is set only in MakeForm, so a test must have the form made
// before calling any of them.
class Win32TestView : public Win32Toolkit, public TestView {
 public:
  // Shown without taking the focus from whatever has it.
  Win32TestView() : Win32Toolkit(SW_SHOWNOACTIVATE) {}

  std::unique_ptr<FormView> MakeForm(FormEvents events) override {
    auto form = Win32Toolkit::MakeForm(std::move(events));
    // The cast holds only because Win32Toolkit::MakeForm makes a Form1Window.
    form_ = static_cast<Form1Window*>(form.get());
    return form;
  }
  void End(int status) override { ended = status; }

  Toolkit& toolkit() override { return *this; }
  std::u16string FieldText(Field field) override { return TextOf(form_->control(field)); }
  // Reads Image1's own WS_VISIBLE bit, so the answer holds even while Form1 itself is hidden.
  bool StartPictureShown() override {
    return (GetWindowLongPtrW(form_->control("Image1"), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  bool EverShown() override { return form_->hwnd() != nullptr && IsWindowVisible(form_->hwnd()); }
  // Sent, not posted: the form handles the click before this returns, as if Image1 reported it.
  void ClickStart() override {
    HWND image1 = form_->control("Image1");
    SendMessageW(form_->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(image1), BN_CLICKED),
                 reinterpret_cast<LPARAM>(image1));
  }
  void Close() override { SendMessageW(form_->hwnd(), WM_CLOSE, 0, 0); }
  void PumpUntil(const std::function<bool()>& done) override { win32::testing::PumpUntil(done); }

 private:
  Form1Window* form_ = nullptr;
};

}  // namespace

// Win32 is the only kind offered.
std::vector<ViewKind> WindowViewKinds() {
  return {{"Win32", [] { return std::make_unique<Win32TestView>(); }}};
}

}  // namespace orvinta::window::testing
