/*
 * Each Of returns nullopt for a name the host's calls would read otherwise, and only a name that
 * passes reaches the private constructor, so every CallName held is one such call reads exactly as
 * written.
 */
#include "platform/call_name.h"

#include <algorithm>

namespace orvinta {

std::optional<PosixCallName> PosixCallName::Of(std::string_view name) {
  // The two-unit view holds "/" and NUL both; a plain "/\0" literal would end at its NUL and look
  // for "/" alone.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return std::nullopt;
  return PosixCallName(name);
}

std::optional<WindowsCallName> WindowsCallName::Of(std::u16string_view name) {
  constexpr std::u16string_view kForbidden = u"<>:\"/\\|?*";
  const bool forbidden = std::ranges::any_of(name, [&](char16_t unit) {
    return unit < 0x20 || kForbidden.find(unit) != std::u16string_view::npos;
  });
  // Also npos for an empty name, so "" is refused too.
  const bool dots_and_spaces = name.find_first_not_of(u". ") == std::u16string_view::npos;
  if (forbidden || dots_and_spaces) return std::nullopt;
  return WindowsCallName(name);
}

}  // namespace orvinta
