// The language the user chose for the system's menus and dialogs, where the host has one
// (Windows: the user's UI language, Windows XP included), as an ISO 639 code such as "ru".
// A POSIX host keeps none apart from its locale, which the programs read from their
// environment themselves.
#pragma once

#include <optional>
#include <string>

namespace orvinta {

std::optional<std::string> UserInterfaceLanguage();

}  // namespace orvinta
