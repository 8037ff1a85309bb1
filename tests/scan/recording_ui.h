// A scripted ScanUi for engine tests: records every call as one readable UTF-8 line and
// answers prompts from a queue (No once the queue is empty).
//
//   RecordingUi ui;
//   ui.answers = {true, false};            // Yes to the first prompt, No to the second
//   RunScan(factory, ui, code_page);
//   EXPECT_THAT(ui.prompts(), ElementsAre(...));
//
// Line shapes in log():
//   "ask found: TEXT -> yes"       "ask suspicious: TEXT -> no"
//   "tell exclamation: TEXT"       "tell information: TEXT"
//   "checked: TEXT" (found, database line, deleted, status, suspicious likewise)
//   "start hidden"                 "start shown"
//   "delete PATH: ok"              "delete PATH: failed"
//   "delete PATH: ok, moved to HOST_PATH"
//   "delete PATH: failed, set aside as HOST_PATH, at the restart" (or ", not at the restart")
//   "left to do: TEXT" (DescribeLeftToDo's, its lines kept)
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_name.h"
#include "scan/scan_ui.h"

namespace orvinta::testing {

// UTF-16 to UTF-8, for readable test output.
inline std::string Utf8(std::u16string_view text) { return ToDisplayUtf8(text); }

inline std::string FieldName(Field field) {
  constexpr const char* kNames[] = {"checked", "found", "database line", "deleted", "status",
                                    "suspicious"};
  static_assert(std::size(kNames) == kFieldCount);
  return kNames[static_cast<std::size_t>(field)];
}

class RecordingUi : public ScanUi {
 public:
  // Answers to the coming prompts, front first: true is Yes.
  std::deque<bool> answers;
  // Called as each prompt opens, before it is answered: what the user sees then.
  std::function<void()> on_ask = [] {};

  bool Ask(PromptKind kind, std::u16string_view text) override {
    on_ask();
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    prompts_.emplace_back(text);
    Record(std::string("ask ") + (kind == PromptKind::kFound ? "found: " : "suspicious: ") +
           Utf8(text) + (yes ? " -> yes" : " -> no"));
    return yes;
  }
  void Tell(MessageKind kind, std::u16string_view text) override {
    messages_.emplace_back(text);
    Record(std::string("tell ") +
           (kind == MessageKind::kInformation ? "information: " : "exclamation: ") +
           Utf8(text));
  }
  void SetField(Field field, std::u16string_view text) override {
    fields_[field] = std::u16string(text);
    Record(FieldName(field) + ": " + Utf8(text));
  }
  void SetStartPictureVisible(bool visible) override {
    Record(visible ? "start shown" : "start hidden");
  }
  void DeletionTried(std::u16string_view path, const DeletionOutcome& outcome) override {
    std::string line = "delete " + Utf8(path) + (outcome.error ? ": failed" : ": ok");
    if (!outcome.moved_to.empty()) (line += ", moved to ") += outcome.moved_to;
    if (!outcome.set_aside_to.empty())
      ((line += ", set aside as ") += outcome.set_aside_to) +=
          outcome.not_at_restart ? ", not at the restart" : ", at the restart";
    Record(std::move(line));
  }
  void ScanLeaves(const LeftToDo& left) override {
    Record("left to do: " + Utf8(DescribeLeftToDo(left)));
  }
  // Kept apart from log(), which holds what the window shows.
  void PassStarted(ScanPass pass) override { passes_.push_back({pass, prompts_.size()}); }
  void AnotherQuestionFollows() override { not_last_.push_back(prompts_.size()); }

  // Every call so far, one line each, in order.
  const std::vector<std::string>& log() const { return log_; }
  // The texts of every prompt, in order.
  const std::vector<std::u16string>& prompts() const { return prompts_; }
  // The texts of every OK message, in order.
  const std::vector<std::u16string>& messages() const { return messages_; }
  // Each pass begun, with the number of prompts shown before it.
  struct PassStart {
    ScanPass pass;
    std::size_t prompts_before;
    friend bool operator==(const PassStart&, const PassStart&) = default;
  };
  const std::vector<PassStart>& passes() const { return passes_; }
  // The numbers (from 0) of the prompts announced as not the last about their file.
  const std::vector<std::size_t>& not_last() const { return not_last_; }
  // The last text set on a field; "" when it was never set.
  std::u16string field(Field which) const {
    auto it = fields_.find(which);
    return it == fields_.end() ? std::u16string() : it->second;
  }
  // Drops the log and the texts seen, keeping the fields (as a window would between runs).
  void ClearLog() {
    log_.clear();
    prompts_.clear();
    messages_.clear();
    passes_.clear();
    not_last_.clear();
  }

 private:
  void Record(std::string line) { log_.push_back(std::move(line)); }

  std::vector<std::string> log_;
  std::vector<std::u16string> prompts_;
  std::vector<std::u16string> messages_;
  std::vector<PassStart> passes_;
  std::vector<std::size_t> not_last_;
  std::map<Field, std::u16string> fields_;
};

}  // namespace orvinta::testing
