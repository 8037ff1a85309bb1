// Host file names (bytes, usually UTF-8) as Windows names (UTF-16), and back.
//
// No host name is lost: a byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC80 plus the byte, and a backslash (a separator in Windows paths) U+DC5C, so decoding
// then encoding gives back the very same bytes and a name taken from a listing always leads
// back to its file. Such names are shown to people through
// ToDisplayUtf8, which puts a visible replacement character in place of each lone surrogate.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvinta {

std::u16string DecodeHostName(std::string_view bytes);
// The same, appended to `out`.
void AppendHostName(std::string_view bytes, std::u16string& out);

// The host bytes of a Windows name. Fails (nullopt) for a name that no host name decodes to:
// a NUL, a backslash, a lone surrogate other than those escapes, or escaped bytes that would
// form valid UTF-8 (those would alias another name).
std::optional<std::string> EncodeHostName(std::u16string_view name);

// Well-formed UTF-8 for printing and logs; every lone surrogate shows as U+FFFD.
std::string ToDisplayUtf8(std::u16string_view text);

}  // namespace orvinta
