// The programs' own texts in the user's language. The system's own texts (scan/texts.h) are
// Russian for everyone and never pass through here.
//
// A text is written once, in English, where it is used, marked so that xgettext finds it
// (Message and Msg are platform/message.h's, where the platform marks words of its own):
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

#include "platform/message.h"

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

// `text` in the spoken language with `names` put in: strings or whole numbers.
template <class... Names>
std::string Tr(translation_detail::MessageFor<std::type_identity_t<Names>...> text,
               const Names&... names) {
  const std::array<std::string, sizeof...(Names)> named = {translation_detail::Named(names)...};
  return FillIn(Translated(text.message()), named);
}

}  // namespace orvinta
