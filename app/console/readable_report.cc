#include "app/console/readable_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "app/common/error_words.h"
#include "app/common/translation.h"
#include "app/common/visible_text.h"
#include "platform/host_name.h"
#include "scan/left_to_do.h"
#include "scan/texts.h"

namespace orvinta {
void ReadableReport::Database(std::u16string_view line) {
  out_ << VisibleText(line) << '\n';
  FlushReport(out_);
}

// Whether the answer decides is said under it, once it is given (Prompt).
void ReadableReport::Question(PromptKind, std::u16string_view text, bool) {
  if (!asks_) return;
  out_ << VisibleText(text) << ' ' << Tr("[y/N]") << '\n';
  FlushReport(out_);
  asked_ = true;
}

// An answer that does not decide says so under it, also where the person has just typed it:
// only the file's last answer counts.
void ReadableReport::Prompt(PromptKind, std::u16string_view text, bool yes, bool decides) {
  const bool asked = std::exchange(asked_, false);
  if (echo_prompts_ || asked) {
    if (asked) {
      out_ << "    ";
    } else {
      out_ << VisibleText(text) << ' ';
    }
    out_ << (yes ? Tr("[Yes]") : Tr("[No]")) << '\n';
  }
  if (!decides)
    out_ << "    " << Tr("not final: the next question about this file decides") << '\n';
  FlushReport(out_);
}

// A deletion shows nothing at once: the window shows none either, and a failed one comes
// with its message, under which its detail goes. A move says at once where the file is kept,
// under the prompt it answers: only this report can tell the person where to find it.
void ReadableReport::Deletion(std::u16string_view, const DeletionOutcome& outcome) {
  if (!outcome.set_aside_to.empty()) {
    // A running program's image out of its place: where a move keeps its copy, where it went,
    // and whether it goes at the restart; a warning follows when it does not, under which its
    // words go.
    if (!outcome.moved_to.empty())
      out_ << "    " << Tr("moved to {0}", EscapeControls(outcome.moved_to)) << '\n';
    const std::string set_aside_to = EscapeControls(outcome.set_aside_to);
    out_ << "    "
         << (outcome.not_at_restart
                 ? Tr("set aside as {0}", set_aside_to)
                 : Tr("set aside as {0}, to be deleted at the restart", set_aside_to))
         << '\n';
    if (outcome.not_at_restart) {
      if (std::string words = WordsOf(*outcome.not_at_restart); !words.empty())
        failure_details_.push_back(words);
    }
    FlushReport(out_);
  } else if (const Error* error = outcome.error) {
    if (std::string words = WordsOf(*error); !words.empty()) failure_details_.push_back(words);
  } else if (!outcome.moved_to.empty()) {
    out_ << "    " << Tr("moved to {0}", EscapeControls(outcome.moved_to)) << '\n';
    FlushReport(out_);
  }
}

void ReadableReport::Message(MessageKind kind, std::u16string_view text) {
  out_ << (kind == MessageKind::kInformation ? "(i) " : "(!) ") << VisibleText(text) << '\n';
  for (const std::string& detail : failure_details_)
    out_ << "    " << EscapeControls(detail) << '\n';
  failure_details_.clear();
  FlushReport(out_);
}

void ReadableReport::Figures(const FigureTexts& figures, const LeftToDo& left) {
  const std::array<std::pair<std::u16string_view, const std::u16string*>, 4> rows = {{
      {texts::kCaptionChecked, &figures.checked},
      {texts::kCaptionFound, &figures.found},
      {texts::kCaptionSuspicious, &figures.suspicious},
      {texts::kCaptionDeleted, &figures.deleted},
  }};
  // Captions are padded by characters, not bytes, so the figures line up on a terminal.
  std::size_t width = 0;
  for (const auto& [caption, value] : rows) width = std::max(width, caption.size());
  out_ << '\n' << VisibleText(figures.status) << '\n';
  for (const auto& [caption, value] : rows) {
    out_ << VisibleText(caption);
    if (!value->empty()) out_ << std::string(width - caption.size() + 2, ' ') << VisibleText(*value);
    out_ << '\n';
  }
  // Its paths shown escaped, its own line breaks kept.
  if (!left.empty())
    out_ << '\n' << ToDisplayUtf8(DescribeLeftToDo(WithVisiblePaths(left))) << '\n';
  FlushReport(out_);
}

}  // namespace orvinta
