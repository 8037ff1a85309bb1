// UTF-8 read and written one character at a time: the one walker behind host names, the
// console's streams, the progress line and the programs' own texts in the window's boxes.
//
// Valid UTF-8 is what the standard allows and nothing more: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF. What to make of a byte outside it is the caller's
// choice (a host name keeps it escaped, a text shown to people gets U+FFFD).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvinta {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The length of the valid UTF-8 sequence at the front of `bytes`, with its code point in
// `code_point`; 0 when the front byte starts none (a continuation byte, an invalid lead, a
// sequence cut short or malformed).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& code_point);

// How many bytes at the end of `bytes` begin a character that the bytes still to come may
// finish: 0 when the text ends on a character boundary.
std::size_t UnfinishedUtf8Tail(std::string_view bytes);

void AppendUtf8(std::string& out, char32_t code_point);
void AppendUtf16(std::u16string& out, char32_t code_point);

// UTF-8 text as UTF-16, each byte outside valid UTF-8 as U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// Calls `each(code_point, bytes)` for every character of `text` in order; a byte outside
// valid UTF-8 comes alone, as U+FFFD.
template <typename Each>
void ForEachUtf8Character(std::string_view text, Each each) {
  while (!text.empty()) {
    char32_t code_point = kReplacementCharacter;
    std::size_t length = DecodeUtf8(text, code_point);
    if (length == 0) {
      code_point = kReplacementCharacter;
      length = 1;
    }
    each(code_point, text.substr(0, length));
    text.remove_prefix(length);
  }
}

}  // namespace orvinta
