// What the engine's port onto Form1 does alike in every toolkit: each prompt and message is a
// modal box of the given MessageDialog under the program's title, and a deletion shows nothing
// of its own (a failure reaches the user as the engine's message). Each window adds how its
// Form1 changes a label and Image1.
#pragma once

#include <string_view>

#include "app/common/message_dialog.h"
#include "scan/scan_ui.h"
#include "scan/texts.h"

namespace orvinta::window {

class DialogUi : public ScanUi {
 public:
  explicit DialogUi(MessageDialog& dialog) : dialog_(dialog) {}

  bool Ask(PromptKind, std::u16string_view text) override {
    return dialog_.Show(text, DialogButtons::kYesNoExclamation, texts::kTitle) ==
           DialogAnswer::kYes;
  }
  void Tell(DialogButtons buttons, std::u16string_view text) override {
    dialog_.Show(text, buttons, texts::kTitle);
  }
  void DeletionTried(std::u16string_view, const Error*, std::string_view) override {}

 private:
  MessageDialog& dialog_;
};

}  // namespace orvinta::window
