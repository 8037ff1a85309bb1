#include "app/console/console_ui.h"

#include "app/console/stop_signals.h"
#include "platform/host_name.h"

namespace orvinta {

bool ConsoleUi::Ask(PromptKind kind, std::u16string_view text) {
  ThrowIfStopped();
  ClearProgress();
  bool yes = answers_.Answer(ToDisplayUtf8(text));
  ThrowIfStopped();  // the answer may have been cut short by the signal
  ++prompts_;
  report_.Prompt(kind, text, yes);
  return yes;
}

void ConsoleUi::Tell(DialogButtons buttons, std::u16string_view text) {
  ClearProgress();
  report_.Message(buttons, text);
  ThrowIfStopped();
}

void ConsoleUi::SetLabel(Label label, std::u16string_view text) {
  labels_[static_cast<std::size_t>(label)] = text;
}

void ConsoleUi::DeletionTried(std::u16string_view path, const Error* error,
                              std::string_view moved_to) {
  ClearProgress();
  report_.Deletion(path, error, moved_to);
  ThrowIfStopped();  // the file that was under way is told of first
}

void ConsoleUi::PassStarted(ScanPass pass) {
  if (progress_ != nullptr) progress_->PassStarted(pass);
}

void ConsoleUi::ClearProgress() {
  if (progress_ != nullptr) progress_->Clear();
}

const std::u16string& ConsoleUi::label(Label label) const {
  return labels_[static_cast<std::size_t>(label)];
}

FigureTexts ConsoleUi::figures() const {
  return {label(Label::kLabel2), label(Label::kLabel4), label(Label::kLabel14),
          label(Label::kLabel10), label(Label::kLabel11)};
}

}  // namespace orvinta
