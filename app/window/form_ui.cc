#include "app/window/form_ui.h"

#include "app/window/qt_text.h"
#include "scan/texts.h"

namespace orvinta::window {

bool FormUi::Ask(PromptKind, std::u16string_view text) {
  return dialog_.Show(text, DialogButtons::kYesNoExclamation, texts::kTitle) == DialogAnswer::kYes;
}

void FormUi::Tell(DialogButtons buttons, std::u16string_view text) {
  dialog_.Show(text, buttons, texts::kTitle);
}

void FormUi::SetLabel(Label label, std::u16string_view text) {
  form_.SetLabel(label, ToQString(text));
}

void FormUi::SetImage1Visible(bool visible) { form_.SetImage1Visible(visible); }

}  // namespace orvinta::window
