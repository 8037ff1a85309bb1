// A MessageDialog for window tests: answers each box at once by a script and keeps what the
// view showed while the box was open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/common/message_dialog.h"
#include "tests/window/test_view.h"

namespace orvinta::window::testing {

struct ShownBox {
  std::u16string text;
  DialogButtons buttons;
  std::u16string title;
  bool start_hidden;
  std::u16string checked, found, deleted, suspicious, status;  // the fields at that moment
};

class ScriptedDialog : public MessageDialog {
 public:
  // Answers Yes/No boxes with `yes`, and looks at `view`.
  explicit ScriptedDialog(TestView& view, bool yes = true) : view_(view), yes_(yes) {}

  // `hook` runs while a box is open, with its index.
  void OnShow(std::function<void(std::size_t)> hook) { on_show_ = std::move(hook); }

  DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                    std::u16string_view title) override {
    shown.push_back({std::u16string(text), buttons, std::u16string(title),
                     !view_.StartPictureShown(), view_.FieldText(Field::kChecked),
                     view_.FieldText(Field::kFound), view_.FieldText(Field::kDeleted),
                     view_.FieldText(Field::kSuspicious), view_.FieldText(Field::kStatus)});
    if (on_show_) on_show_(shown.size() - 1);
    if (buttons != DialogButtons::kYesNoExclamation) return DialogAnswer::kOk;
    return yes_ ? DialogAnswer::kYes : DialogAnswer::kNo;
  }

  std::vector<ShownBox> shown;

 private:
  TestView& view_;
  bool yes_;
  std::function<void(std::size_t)> on_show_;
};

}  // namespace orvinta::window::testing
