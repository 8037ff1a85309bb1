/*
 * A POSIX host keeps no separate menu language, so this always answers none.
 */
#include "platform/ui_language.h"

namespace orvinta {

std::optional<std::string> UserInterfaceLanguage() { return std::nullopt; }

}  // namespace orvinta
