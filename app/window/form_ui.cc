#include "app/window/form_ui.h"

#include "app/window/qt_text.h"

namespace orvinta::window {

void FormUi::SetLabel(Label label, std::u16string_view text) {
  form_.SetLabel(label, ToQString(text));
}

void FormUi::SetImage1Visible(bool visible) { form_.SetImage1Visible(visible); }

}  // namespace orvinta::window
