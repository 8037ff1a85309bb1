// The engine's port onto Form1, for calls made on the window's own thread: fields and the
// start picture change at once on the view; each prompt and message is a modal box of the
// MessageDialog under the program's title, with the box code of its kind and its text as the
// console's report shows it (control characters and direction marks of a name escaped, so a
// name cannot disguise itself or turn the question around). A deletion shows nothing of its
// own (a failure reaches the user as the engine's message), except where a file was moved
// rather than deleted: from then on until the next scan the status line, and the message at
// the end of the scan, say after their own text which folder the moved files are kept in.
// What a scan leaves the user to do (files that go at the restart, files still in use) follows
// in the message at its end.
// The start-up check uses it directly; a scan reaches it through WorkerUi.
#pragma once

#include <string>

#include "app/common/message_dialog.h"
#include "app/window/form_view.h"
#include "scan/scan_ui.h"

namespace orvinta::window {

class FormUi : public ScanUi {
 public:
  FormUi(FormView& form, MessageDialog& dialog) : form_(form), dialog_(dialog) {}

  bool Ask(PromptKind, std::u16string_view text) override;
  void Tell(MessageKind kind, std::u16string_view text) override;
  void SetField(Field field, std::u16string_view text) override;
  void SetStartPictureVisible(bool visible) override;
  void DeletionTried(std::u16string_view path, const DeletionOutcome& outcome) override;
  void ScanLeaves(const LeftToDo& left) override;

 private:
  void ShowStatus();

  FormView& form_;
  MessageDialog& dialog_;
  std::u16string status_;        // the status line as the engine set it last
  std::u16string moved_folder_;  // where this scan's moved files are kept, shown; "" if none
  std::u16string left_to_do_;    // what this scan leaves the user to do, shown; "" if nothing
};

}  // namespace orvinta::window
