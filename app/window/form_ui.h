// The engine's port onto Form1, for calls made on the window's own thread: fields and the
// start picture change at once on the view; each prompt and message is a modal box of the
// MessageDialog under the program's title, with the box code of its kind and its text as the
// console's report shows it (control characters and direction marks of a name escaped, so a
// name cannot disguise itself or turn the question around); a deletion shows
// nothing of its own (a failure reaches the user as the engine's message). The start-up
// check uses it directly; a scan reaches it through WorkerUi.
#pragma once

#include "app/common/message_dialog.h"
#include "app/common/visible_text.h"
#include "app/window/form_view.h"
#include "platform/utf8.h"
#include "scan/scan_ui.h"
#include "scan/texts.h"

namespace orvinta::window {

class FormUi : public ScanUi {
 public:
  FormUi(FormView& form, MessageDialog& dialog) : form_(form), dialog_(dialog) {}

  bool Ask(PromptKind, std::u16string_view text) override {
    return dialog_.Show(Visible(text), DialogButtons::kYesNoExclamation, texts::kTitle) ==
           DialogAnswer::kYes;
  }
  void Tell(MessageKind kind, std::u16string_view text) override {
    dialog_.Show(Visible(text), ButtonsOf(kind), texts::kTitle);
  }
  void SetField(Field field, std::u16string_view text) override { form_.SetField(field, text); }
  void SetStartPictureVisible(bool visible) override { form_.SetStartPictureVisible(visible); }
  void DeletionTried(std::u16string_view, const Error*, std::string_view) override {}

 private:
  static std::u16string Visible(std::u16string_view text) {
    return Utf16FromUtf8(VisibleText(text));
  }

  FormView& form_;
  MessageDialog& dialog_;
};

}  // namespace orvinta::window
