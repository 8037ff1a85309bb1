/*
 * Carries the engine's prompts, messages and fields to an AnswerSource and a RunReport. Ask clears
 * the progress line, shows the question only when the answer waits on a person, then counts the
 * answer and records it. Tell and DeletionTried report before checking for a stop, so what just
 * happened reaches the report first.
 */
#include "app/console/console_ui.h"

#include <utility>

#include "app/console/stop_signals.h"
#include "platform/host_name.h"

namespace orvinta {

bool ConsoleUi::Ask(PromptKind kind, std::u16string_view text) {
  ThrowIfStopped();
  ClearProgress();
  if (answers_.ReadsInput()) report_.Question(kind, text, decides_);
  bool yes = answers_.Answer(ToDisplayUtf8(text));
  ThrowIfStopped();  // the answer may have been cut short by the signal
  ++prompts_;
  // std::exchange hands on the current decides_ and sets it back to true. One
  // AnotherQuestionFollows therefore marks only the next prompt.
  report_.Prompt(kind, text, yes, std::exchange(decides_, true));
  return yes;
}

void ConsoleUi::Tell(MessageKind kind, std::u16string_view text) {
  ClearProgress();
  report_.Message(kind, text);
  ThrowIfStopped();
}

void ConsoleUi::SetField(Field field, std::u16string_view text) {
  // Field serves as the index, so its value must be below kFieldCount.
  fields_[static_cast<std::size_t>(field)] = text;
}

void ConsoleUi::DeletionTried(std::u16string_view path, const DeletionOutcome& outcome) {
  ClearProgress();
  report_.Deletion(path, outcome);
  ThrowIfStopped();  // the file that was under way is told of first
}

void ConsoleUi::PassStarted(ScanPass pass) {
  if (progress_ != nullptr) progress_->PassStarted(pass);
}

void ConsoleUi::ClearProgress() {
  if (progress_ != nullptr) progress_->Clear();
}

const std::u16string& ConsoleUi::field(Field field) const {
  return fields_[static_cast<std::size_t>(field)];
}

FigureTexts ConsoleUi::figures() const {
  return {field(Field::kChecked), field(Field::kFound), field(Field::kSuspicious),
          field(Field::kDeleted), field(Field::kStatus)};
}

}  // namespace orvinta
