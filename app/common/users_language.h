// Which language orvinta-scan speaks to its user, by gettext's rules, read from the
// environment by the program itself, so that no locale has to be installed for it: the first
// of LC_ALL, LC_MESSAGES and LANG that is set names the locale; C and POSIX (C.UTF-8 too) are
// English, and LANGUAGE is heeded only for another locale: the first of its languages the
// program speaks. Where no variable is set, Windows gives the user's UI language; a POSIX host
// gives C. Russian for "ru", English for every other language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/common/translation.h"

namespace orvinta {

// The variables as the environment has them; an unset variable is empty.
struct LocaleVariables {
  std::string language;     // LANGUAGE
  std::string lc_all;       // LC_ALL
  std::string lc_messages;  // LC_MESSAGES
  std::string lang;         // LANG
};

Language ChooseLanguage(const LocaleVariables& variables,
                        std::optional<std::string_view> ui_language);

LocaleVariables CurrentLocaleVariables();

// ChooseLanguage over this process's environment and the host's UI language.
Language UsersLanguage();

}  // namespace orvinta
