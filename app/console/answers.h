// How the console answers DetectionPrompts: always Yes, always No, or one line of input
// per prompt.
//
// Promises: a source never waits on input it cannot get; once input has ended (or cannot
// be read at all) every later prompt is a No. A line is held up to kLongestAnswerLine bytes,
// so an endless line costs no memory: a longer one is read to its end and means No.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string_view>

namespace orvinta {

enum class AnswerMode { kAsk, kYes, kNo };

// The longest line of input read as an answer.
inline constexpr std::size_t kLongestAnswerLine = 4096;

// One line of input as an answer: "y", "yes", "д" or "да" in any letter case, with
// surrounding blanks ignored, mean Yes; anything else means No.
bool IsYesLine(std::string_view line);

class AnswerSource {
 public:
  virtual ~AnswerSource() = default;
  // The answer to the prompt showing `question` (UTF-8): true for Yes.
  virtual bool Answer(std::string_view question) = 0;
  // Whether an answer waits on input someone gives: whoever gives it must have the question
  // before.
  virtual bool ReadsInput() const = 0;
};

// Every prompt answered the same way, without reading input.
class FixedAnswers : public AnswerSource {
 public:
  explicit FixedAnswers(bool yes) : yes_(yes) {}
  bool Answer(std::string_view) override { return yes_; }
  bool ReadsInput() const override { return false; }

 private:
  bool yes_;
};

// One line of `in` per prompt. With `ask` set (a person at a terminal), each question is
// first put on `ask`, control characters escaped, followed by the hint that No is the
// default.
class LineAnswers : public AnswerSource {
 public:
  LineAnswers(std::istream& in, std::ostream* ask) : in_(in), ask_(ask) {}
  bool Answer(std::string_view question) override;
  bool ReadsInput() const override { return true; }

 private:
  std::istream& in_;
  std::ostream* ask_;
};

}  // namespace orvinta
