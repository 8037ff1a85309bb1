// The engine's port onto Form1, for calls made on the window's own thread: labels and Image1
// change at once, and every prompt and message is a modal box of the given MessageDialog.
// The start-up check uses it directly; a scan reaches it through WorkerUi.
#pragma once

#include "app/common/message_dialog.h"
#include "app/window/form1.h"
#include "scan/scan_ui.h"

namespace orvinta::window {

class FormUi : public ScanUi {
 public:
  FormUi(Form1& form, MessageDialog& dialog) : form_(form), dialog_(dialog) {}

  bool Ask(PromptKind kind, std::u16string_view text) override;
  void Tell(DialogButtons buttons, std::u16string_view text) override;
  void SetLabel(Label label, std::u16string_view text) override;
  void SetImage1Visible(bool visible) override;
  // The window shows nothing of its own for a deletion: a failure comes as the engine's message.
  void DeletionTried(std::u16string_view, const Error*, std::string_view) override {}

 private:
  Form1& form_;
  MessageDialog& dialog_;
};

}  // namespace orvinta::window
