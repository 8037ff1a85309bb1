// UTF-16 texts of the engine as UTF-8 for a terminal or a JSON line.
//
// Promises: the result is always valid UTF-8; a lone surrogate (how a host name that is
// not valid UTF-8 travels through the engine) shows as U+FFFD, so it stays visible.
#pragma once

#include <string>
#include <string_view>

namespace orvinta {

std::string DisplayUtf8(std::u16string_view text);

}  // namespace orvinta
