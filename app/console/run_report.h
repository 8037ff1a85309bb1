// What the console tells about one start and scan, in the order things happen. Two
// writers implement it: JSON Lines for programs, readable text for people.
//
// The report is the record of what the scan did: every line is written and flushed as it
// happens, and one that cannot be written throws ReportBroken, so the scan stops before the
// next file leaves its drive unannounced.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "scan/scan_ui.h"

namespace orvinta {

// The figures as the window shows them at the end: the fields' texts, "" for one never set.
struct FigureTexts {
  std::u16string checked;
  std::u16string found;
  std::u16string suspicious;
  std::u16string deleted;
  std::u16string status;
};

// A line of the report could not be written (a full disk, a reader gone away); what() says
// why, in the host's words.
class ReportBroken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Flushes what was written to `out`; throws ReportBroken when any of it did not get out.
void FlushReport(std::ostream& out);

class RunReport {
 public:
  virtual ~RunReport() = default;
  // The database line, once the start-up check has passed.
  virtual void Database(std::u16string_view line) = 0;
  // A DetectionPrompt whose answer is about to be read from input: its question, out before
  // the answer is waited for, so that whoever reads the report and answers has it, with
  // whether that answer will decide (`decides`, as for Prompt).
  virtual void Question(PromptKind kind, std::u16string_view text, bool decides) = 0;
  // A DetectionPrompt, once answered. `decides` is false when another question about the
  // same file follows, whose answer counts instead.
  virtual void Prompt(PromptKind kind, std::u16string_view text, bool yes, bool decides) = 0;
  // A deletion tried, and what came of it.
  virtual void Deletion(std::u16string_view path, const DeletionOutcome& outcome) = 0;
  // An OK message box.
  virtual void Message(MessageKind kind, std::u16string_view text) = 0;
  // The end of the run: the figures, and what the scan leaves the user to do.
  virtual void Figures(const FigureTexts& figures, const LeftToDo& left) = 0;
};

}  // namespace orvinta
