// The run as JSON Lines: one object per event, one line each, flushed as it happens.
//
//   {"event":"database","text":...}
//   {"event":"question","kind":"found"|"suspicious","text":...,"decides":false}
//       (a prompt whose answer is read from standard input, before it is read)
//   {"event":"prompt","kind":"found"|"suspicious","text":...,"answer":"yes"|"no",
//    "decides":false}
//       (decides, only when another question about the same file follows, whose answer
//       counts instead)
//   {"event":"delete","path":...,"shown_path":...,"ok":true|false,"moved_to":...,"reason":...,
//    "error":...,"detail":...,"set_aside_to":...,"at_restart":true|false,
//    "restart_reason":...,"restart_detail":...}
//       (path, the file's path as the scan deleted it by, in the letter case of its rule;
//       shown_path, as its question showed it; moved_to, the host path the file is kept under,
//       only when it was moved, also when it is a running program's image set aside
//       (set_aside_to) and not ok; reason, a
//       word for programs (ReasonCode), error, the reason in the user's words, and detail,
//       the host's own words, only when not ok; set_aside_to, where a running program's image
//       went instead, and at_restart, whether it is deleted at the next restart, only for
//       such a file; restart_reason and restart_detail, why not, only when it is not)
//   {"event":"message","icon":"exclamation"|"information","text":...}
//   {"event":"figures","checked":...,"found":...,"suspicious":...,"deleted":...,"status":...,
//    "at_restart":[...],"after_restart":[{"path":...,"now_at":...}],"in_use":[...]}
//       (the lists of what the scan leaves the user to do, each only when it holds a file)
//
// Every value is a string but "ok", "decides", "at_restart" and the lists; every line is
// valid UTF-8.
#pragma once

#include <ostream>

#include "app/console/run_report.h"

namespace orvinta {

// The reason of a failure as programs read it ("access_denied", "in_use", "held_open"...).
std::string_view ReasonCode(ErrorCode code);

class JsonReport : public RunReport {
 public:
  explicit JsonReport(std::ostream& out) : out_(out) {}
  void Database(std::u16string_view line) override;
  void Question(PromptKind kind, std::u16string_view text, bool decides) override;
  void Prompt(PromptKind kind, std::u16string_view text, bool yes, bool decides) override;
  void Deletion(std::u16string_view path, const DeletionOutcome& outcome) override;
  void Message(MessageKind kind, std::u16string_view text) override;
  void Figures(const FigureTexts& figures, const LeftToDo& left) override;

 private:
  std::ostream& out_;
};

}  // namespace orvinta
