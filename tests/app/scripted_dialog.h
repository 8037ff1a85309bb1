// A MessageDialog for window tests: answers each box at once by a script and keeps what the
// window looked like while the box was open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/common/message_dialog.h"
#include "app/window/form1.h"

namespace orvinta::window::testing {

struct ShownBox {
  std::u16string text;
  DialogButtons buttons;
  std::u16string title;
  bool image1_hidden;
  QString checked, found, suspicious, deleted, status;  // Label2, 4, 14, 10, 11 at that moment
};

class ScriptedDialog : public MessageDialog {
 public:
  // Answers Yes/No boxes with `yes`; `on_show` runs while a box is open, with its index.
  explicit ScriptedDialog(bool yes = true) : yes_(yes) {}

  void Attach(const Form1& form) { form_ = &form; }
  void OnShow(std::function<void(std::size_t)> hook) { on_show_ = std::move(hook); }

  DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                    std::u16string_view title) override {
    ShownBox box{std::u16string(text), buttons, std::u16string(title), false, {}, {}, {}, {}, {}};
    if (form_ != nullptr) {
      box.image1_hidden = form_->image1().isHidden();
      box.checked = form_->label(Label::kLabel2).text();
      box.found = form_->label(Label::kLabel4).text();
      box.suspicious = form_->label(Label::kLabel14).text();
      box.deleted = form_->label(Label::kLabel10).text();
      box.status = form_->label(Label::kLabel11).text();
    }
    shown.push_back(std::move(box));
    if (on_show_) on_show_(shown.size() - 1);
    if (buttons != DialogButtons::kYesNoExclamation) return DialogAnswer::kOk;
    return yes_ ? DialogAnswer::kYes : DialogAnswer::kNo;
  }

  std::vector<ShownBox> shown;

 private:
  bool yes_;
  const Form1* form_ = nullptr;
  std::function<void(std::size_t)> on_show_;
};

}  // namespace orvinta::window::testing
