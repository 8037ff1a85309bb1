// How many columns of a terminal a character takes: two for the wide and full-width letters
// of East Asian scripts and for emoji, one for every other (Latin, Cyrillic, ...).
#pragma once

#include <cstddef>
#include <string_view>

namespace orvinta {

std::size_t TerminalColumns(char32_t code_point);

// The columns UTF-8 text takes, each byte outside valid UTF-8 as one column.
std::size_t TerminalColumns(std::string_view text);

}  // namespace orvinta
