// The engine's port onto Form1, for calls made on the window's own thread: labels and Image1
// change at once; prompts and messages are DialogUi's boxes. The start-up check uses it
// directly; a scan reaches it through WorkerUi.
#pragma once

#include "app/common/message_dialog.h"
#include "app/form1/dialog_ui.h"
#include "app/window/form1.h"

namespace orvinta::window {

class FormUi : public DialogUi {
 public:
  FormUi(Form1& form, MessageDialog& dialog) : DialogUi(dialog), form_(form) {}

  void SetLabel(Label label, std::u16string_view text) override;
  void SetImage1Visible(bool visible) override;

 private:
  Form1& form_;
};

}  // namespace orvinta::window
