// A text of the programs' own, written in English where it is made and marked so that
// xgettext finds it: Msg("..."), with "{0}", "{1}" ... for what is put in. The platform marks
// the words of its own it has the user shown (Error::own_words); the front ends say every
// marked text in the user's language (app/common/translation.h).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace orvinta {

inline constexpr int kMostPlaceholders = 10;

// How many placeholders `text` has, {0} to {N-1}, each at least once; -1 when a brace is not
// part of one or a number is skipped.
constexpr int PlaceholderCount(std::string_view text) {
  bool seen[kMostPlaceholders] = {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') return -1;
    if (text[i] != '{') continue;
    if (i + 2 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9' || text[i + 2] != '}')
      return -1;
    seen[text[i + 1] - '0'] = true;
    i += 2;
  }
  int count = 0;
  while (count < kMostPlaceholders && seen[count]) ++count;
  for (int n = count; n < kMostPlaceholders; ++n) {
    if (seen[n]) return -1;
  }
  return count;
}

// A text marked for translation: its English form, which is also its key in the catalogue.
class Message {
 public:
  constexpr std::string_view english() const { return english_; }
  constexpr int placeholders() const { return placeholders_; }

 private:
  friend consteval Message Msg(std::string_view english);
  constexpr Message(std::string_view english, int placeholders)
      : english_(english), placeholders_(placeholders) {}
  std::string_view english_;
  int placeholders_;
};

// Marks `english` for translation, to be said later (xgettext's keyword Msg).
consteval Message Msg(std::string_view english) {
  const int placeholders = PlaceholderCount(english);
  // Throwing here stops the compiler with this line.
  if (english.empty()) throw "an empty text is no message";
  if (placeholders < 0) throw "braces in a text are placeholders {0}, {1} ..., none skipped";
  return Message(english, placeholders);
}

// `text` with names[i] in place of each {i}. A placeholder without a name becomes nothing;
// nothing inside a name is ever read as a placeholder.
std::string FillIn(std::string_view text, std::span<const std::string> names);

}  // namespace orvinta
