// The run as text for a person: the database line, each prompt with its answer and each
// message as the window would show them, then a summary block with the status line and
// the four figures under the window's captions, and what the scan leaves the user to do. A
// failed delete adds the host's own words for the failure, when it gave any, indented, under
// the message that gives its reason; a move or a running program's image set aside for the
// restart says at once where the file went. Where the answers are read from input that no
// terminal asks for, each question is a line of its own, ending in the hint, out before its
// answer is read; the answer comes under it, indented. Under an answer that another question
// about the same file overrides, a line says so.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/console/run_report.h"

namespace orvinta {

class ReadableReport : public RunReport {
 public:
  // With `echo_prompts` off, prompts are left out: the person at the terminal has just
  // seen each one and typed the answer. With `asks` on, the report itself asks each question
  // whose answer is read from input.
  ReadableReport(std::ostream& out, bool echo_prompts, bool asks = false)
      : out_(out), echo_prompts_(echo_prompts), asks_(asks) {}
  void Database(std::u16string_view line) override;
  void Question(PromptKind kind, std::u16string_view text, bool decides) override;
  void Prompt(PromptKind kind, std::u16string_view text, bool yes, bool decides) override;
  void Deletion(std::u16string_view path, const DeletionOutcome& outcome) override;
  void Message(MessageKind kind, std::u16string_view text) override;
  void Figures(const FigureTexts& figures, const LeftToDo& left) override;

 private:
  std::ostream& out_;
  bool echo_prompts_;
  bool asks_;
  bool asked_ = false;  // the prompt under way was asked here
  std::vector<std::string> failure_details_;  // of failed deletes not yet reported
};

}  // namespace orvinta
