// Texts as the wide-character calls of Windows take them: the engine's UTF-16 unit for unit,
// the front ends' UTF-8 converted, each with the terminating zero those calls expect.
#pragma once

#include <string>
#include <string_view>

namespace orvinta::win32 {

inline std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// `text` must be valid UTF-8 (the program's own texts are).
std::wstring WideFromUtf8(std::string_view text);
inline std::u16string Utf16(std::string_view utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  return {wide.begin(), wide.end()};
}

}  // namespace orvinta::win32
