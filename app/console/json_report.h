// The run as JSON Lines: one object per event, one line each, flushed as it happens.
//
//   {"event":"database","text":...}
//   {"event":"question","kind":"found"|"suspicious","text":...}
//       (a prompt whose answer is read from standard input, before it is read)
//   {"event":"prompt","kind":"found"|"suspicious","text":...,"answer":"yes"|"no"}
//   {"event":"delete","path":...,"ok":true|false,"moved_to":...,"error":...,"detail":...}
//       (moved_to, the host path the file is kept under, only when it was moved; error, the
//       reason in the user's words, and detail, the host's own words, only when not ok)
//   {"event":"message","icon":"exclamation"|"information","text":...}
//   {"event":"figures","checked":...,"found":...,"suspicious":...,"deleted":...,"status":...}
//
// Every value is a string except "ok"; every line is valid UTF-8.
#pragma once

#include <ostream>

#include "app/console/run_report.h"

namespace orvinta {

class JsonReport : public RunReport {
 public:
  explicit JsonReport(std::ostream& out) : out_(out) {}
  void Database(std::u16string_view line) override;
  void Question(PromptKind kind, std::u16string_view text) override;
  void Prompt(PromptKind kind, std::u16string_view text, bool yes, bool decides) override;
  void Deletion(std::u16string_view path, const Error* error, std::string_view moved_to) override;
  void Message(MessageKind kind, std::u16string_view text) override;
  void Figures(const FigureTexts& figures) override;

 private:
  std::ostream& out_;
};

}  // namespace orvinta
