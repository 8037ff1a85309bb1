// The engine's port for a front end without a window: answers come from an AnswerSource,
// everything the user would see goes to a RunReport, and the fields' texts are kept so the
// final figures can be told exactly as the window would show them. With a ProgressLine, the
// line follows the passes and is taken off the terminal before every prompt and message.
// Once a stop signal has come (stop_signals.h), the next call stops the scan: a deletion
// under way is told first.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/console/answers.h"
#include "app/console/progress_line.h"
#include "app/console/run_report.h"
#include "scan/scan_ui.h"

namespace orvinta {

class ConsoleUi : public ScanUi {
 public:
  // `progress` may be null: no progress line.
  ConsoleUi(AnswerSource& answers, RunReport& report, ProgressLine* progress = nullptr)
      : answers_(answers), report_(report), progress_(progress) {}

  bool Ask(PromptKind kind, std::u16string_view text) override;
  void Tell(MessageKind kind, std::u16string_view text) override;
  void SetField(Field field, std::u16string_view text) override;
  void SetStartPictureVisible(bool) override {}
  void DeletionTried(std::u16string_view path, const DeletionOutcome& outcome) override;
  void ScanLeaves(const LeftToDo& left) override { left_ = left; }
  void PassStarted(ScanPass pass) override;
  void AnotherQuestionFollows() override { decides_ = false; }

  // The field's text as last set; "" for a field never set.
  const std::u16string& field(Field field) const;
  FigureTexts figures() const;
  // What the scan left the user to do; nothing before its end.
  const LeftToDo& left_to_do() const { return left_; }
  // How many DetectionPrompts were shown.
  std::uint64_t prompts() const { return prompts_; }

 private:
  AnswerSource& answers_;
  RunReport& report_;
  ProgressLine* progress_;
  std::array<std::u16string, kFieldCount> fields_;  // indexed by Field
  std::uint64_t prompts_ = 0;
  bool decides_ = true;  // whether the next answer decides what becomes of its file
  LeftToDo left_;

  void ClearProgress();
};

}  // namespace orvinta
