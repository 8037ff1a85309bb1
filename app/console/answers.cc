/*
 * Turns one line of input into a Yes or a No. IsYesLine trims the blanks, folds the letter case
 * through Folded and compares the result with the four Yes words. LineAnswers::Answer first puts
 * the question on the prompt stream when there is one, then reads the input byte by byte up to a
 * newline or the end of input.
 */
#include "app/console/answers.h"

#include <limits>
#include <string>

#include "app/common/translation.h"
#include "app/common/visible_text.h"

namespace orvinta {
namespace {

// Lower-cases ASCII letters and the two Cyrillic capitals a Yes can hold.
std::string Folded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view rest = text.substr(i);
    // "Д" is two bytes in UTF-8, so the index steps over its second byte. With "ДА" (4 bytes), i=0
    // matches Д, i becomes 1, the loop makes it 2 and А matches there.
    if (rest.starts_with("Д")) {
      out += "д";
      i += std::string_view("Д").size() - 1;
    } else if (rest.starts_with("А")) {
      out += "а";
      i += std::string_view("А").size() - 1;
    } else if (text[i] >= 'A' && text[i] <= 'Z') {
      out += static_cast<char>(text[i] - 'A' + 'a');
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

bool IsYesLine(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return false;
  // find_last_not_of cannot fail once a non-blank exists. For "  Yes\r\n", first=2 and last=4,
  // which leaves "Yes".
  line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
  std::string folded = Folded(line);
  return folded == "y" || folded == "yes" || folded == "д" || folded == "да";
}

bool LineAnswers::Answer(std::string_view question) {
  // The question is written only while input can still be read, so after the end of input a No
  // comes without any prompt.
  if (ask_ != nullptr && in_.good()) {
    *ask_ << EscapeControls(question) << ' ' << Tr("[y/N]") << ' ' << std::flush;
  }
  std::string line;
  bool read_any = false;
  while (in_.good()) {
    const std::istream::int_type c = in_.get();
    if (c == std::istream::traits_type::eof()) break;
    read_any = true;
    if (c == '\n') break;
    // The check comes before the push, so at most kLongestAnswerLine bytes are kept; one byte more
    // ends the answer as a No.
    if (line.size() == kLongestAnswerLine) {
      // Too long to be an answer: the rest of the line goes unread into memory.
      in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  // Input ended before any byte arrived, so a newline closes the prompt left open on ask_. A last
  // line without a newline is still judged.
  if (!read_any) {
    if (ask_ != nullptr) *ask_ << '\n' << std::flush;
    return false;
  }
  return IsYesLine(line);
}

}  // namespace orvinta
