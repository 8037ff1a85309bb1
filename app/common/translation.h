// The programs' own texts in the user's language. The system's own texts (scan/texts.h) are
// Russian for everyone and never pass through here.
//
// A text is written once, in English, where it is used, marked so that xgettext finds it:
//   Tr("the folder {0} given for drive {1} does not exist", folder, drive)  said at once;
//   inline constexpr Message kJsonHelp = Msg("Writes JSON Lines ...");     a constant, said
//     with Tr(kJsonHelp), or with Translated(row.text) from a table walked at run time.
// "{0}", "{1}" ... stand for what is put in, in whatever order a language needs. A mark is
// checked as it compiles: a brace that is no such placeholder, a number skipped, or a count
// of arguments other than the placeholders' does not compile. tools/translations.py makes
// the template of every mark and compiles po/ru.po, the Russian forms, into the programs; a
// text without a Russian form is said in English, and the catalogue's test fails.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvinta {

enum class Language { kEnglish, kRussian };

// The language the program speaks: English until it says otherwise, once, as it starts
// (orvinta-scan from the user's locale, users_language.h; the window always Russian).
Language SpokenLanguage();
void Speak(Language language);

// Speaks `language` while it lives, then the language spoken before.
class LanguageScope {
 public:
  explicit LanguageScope(Language language) : before_(SpokenLanguage()) { Speak(language); }
  ~LanguageScope() { Speak(before_); }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  Language before_;
};

namespace translation_detail {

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

}  // namespace translation_detail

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
  const int placeholders = translation_detail::PlaceholderCount(english);
  // Throwing here stops the compiler with this line.
  if (english.empty()) throw "an empty text is no message";
  if (placeholders < 0) throw "braces in a text are placeholders {0}, {1} ..., none skipped";
  return Message(english, placeholders);
}

namespace translation_detail {

// A message with as many placeholders as `Args` are put in, checked as it compiles: from a
// string literal (xgettext's keyword Tr) or from a constant Message.
template <class... Args>
class MessageFor {
 public:
  template <class Text>
  requires std::convertible_to<const Text&, std::string_view>
  consteval MessageFor(const Text& english) : MessageFor(Msg(english)) {}
  consteval MessageFor(Message message) : message_(message) {
    if (message.placeholders() != static_cast<int>(sizeof...(Args)))
      throw "a text takes one argument for each of its placeholders";
  }
  constexpr Message message() const { return message_; }

 private:
  Message message_;
};

inline std::string Named(std::string_view text) { return std::string(text); }
inline std::string Named(std::integral auto number) { return std::to_string(number); }

}  // namespace translation_detail

// `text` in the spoken language: its form in the catalogue, or the English where it has none.
std::string_view Translated(Message text);
std::string_view Translated(Message text, Language language);

// `text` with names[i] in place of each {i}. A placeholder without a name becomes nothing;
// nothing inside a name is ever read as a placeholder.
std::string FillIn(std::string_view text, std::span<const std::string> names);

// `text` in the spoken language with `names` put in: strings or whole numbers.
template <class... Names>
std::string Tr(translation_detail::MessageFor<std::type_identity_t<Names>...> text,
               const Names&... names) {
  const std::array<std::string, sizeof...(Names)> named = {translation_detail::Named(names)...};
  return FillIn(Translated(text.message()), named);
}

}  // namespace orvinta
