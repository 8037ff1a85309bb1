// The run as text for a person: the database line, each prompt with its answer and each
// message as the window would show them, then a summary block with the status line and
// the four figures under the window's captions.
#pragma once

#include <ostream>

#include "app/console/run_report.h"

namespace orvinta {

class ReadableReport : public RunReport {
 public:
  // With `echo_prompts` off, prompts are left out: the person at the terminal has just
  // seen each one and typed the answer.
  ReadableReport(std::ostream& out, bool echo_prompts) : out_(out), echo_prompts_(echo_prompts) {}
  void Database(std::u16string_view line) override;
  void Prompt(PromptKind kind, std::u16string_view text, bool yes) override;
  void Deletion(std::u16string_view path, const Error* error) override;
  void Message(DialogButtons buttons, std::u16string_view text) override;
  void Figures(const FigureTexts& figures) override;

 private:
  std::ostream& out_;
  bool echo_prompts_;
};

}  // namespace orvinta
