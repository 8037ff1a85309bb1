// What the console tells about one start and scan, in the order things happen. Two
// writers implement it: JSON Lines for programs, readable text for people.
#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"
#include "scan/scan_ui.h"

namespace orvinta {

// The figures as the window shows them at the end: label texts, "" for a label never set.
struct FigureTexts {
  std::u16string checked;     // Label2
  std::u16string found;       // Label4
  std::u16string suspicious;  // Label14
  std::u16string deleted;     // Label10
  std::u16string status;      // Label11
};

class RunReport {
 public:
  virtual ~RunReport() = default;
  // The database line (Label7), once the start-up check has passed.
  virtual void Database(std::u16string_view line) = 0;
  // A DetectionPrompt, once answered.
  virtual void Prompt(PromptKind kind, std::u16string_view text, bool yes) = 0;
  // A deletion tried; `error` is null when it worked; `moved_to` is where the file is kept
  // when it was moved instead ("" otherwise).
  virtual void Deletion(std::u16string_view path, const Error* error,
                        std::string_view moved_to) = 0;
  // An OK message box.
  virtual void Message(DialogButtons buttons, std::u16string_view text) = 0;
  // The end of the run.
  virtual void Figures(const FigureTexts& figures) = 0;
};

}  // namespace orvinta
