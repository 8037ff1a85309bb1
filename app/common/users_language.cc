/*
 * Picks the language orvinta-scan speaks from locale variables and the host's UI language,
 * recognising only Russian and English; helpers cut a locale down to its lower-case language and
 * read the environment, an unset variable read as empty.
 */
#include "app/common/users_language.h"

#include <cstdlib>

#include "platform/ui_language.h"

namespace orvinta {
namespace {

// The language of a locale or of an entry of LANGUAGE, "ll[_CC][.codeset][@modifier]", in
// lower case.
std::string LanguagePart(std::string_view locale) {
  // "ru_RU.UTF-8" and "RU@x" both give "ru"; a text with none of _ . @ is taken whole.
  std::string language(locale.substr(0, locale.find_first_of("_.@")));
  for (char& c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return language;
}

std::optional<Language> Spoken(std::string_view language) {
  if (language == "ru") return Language::kRussian;
  if (language == "en") return Language::kEnglish;
  return std::nullopt;
}

bool IsC(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

Language ChooseLanguage(const LocaleVariables& variables,
                        std::optional<std::string_view> ui_language) {
  std::string_view locale;
  for (const std::string* set : {&variables.lc_all, &variables.lc_messages, &variables.lang}) {
    if (!set->empty()) {
      locale = *set;
      break;
    }
  }
  // The UI language is consulted only when all three variables are empty.
  if (locale.empty() && ui_language) locale = *ui_language;
  // A C or POSIX locale gives English before LANGUAGE is read at all.
  if (locale.empty() || IsC(locale)) return Language::kEnglish;
  std::string_view languages = variables.language;
  while (!languages.empty()) {
    const std::size_t colon = languages.find(':');
    // LANGUAGE="de:ru" gives Russian: "de" is skipped as unspoken, and an empty entry between
    // colons is skipped too.
    if (auto spoken = Spoken(LanguagePart(languages.substr(0, colon)))) return *spoken;
    if (colon == std::string_view::npos) break;
    languages.remove_prefix(colon + 1);
  }
  return Spoken(LanguagePart(locale)).value_or(Language::kEnglish);
}

LocaleVariables CurrentLocaleVariables() {
  return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

Language UsersLanguage() {
  return ChooseLanguage(CurrentLocaleVariables(), UserInterfaceLanguage());
}

}  // namespace orvinta
