// Texts as the wide-character calls of Windows take them: the engine's UTF-16 unit for unit,
// the front ends' UTF-8 decoded, each with the terminating zero those calls expect.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace orvinta::win32 {

inline std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }
inline std::wstring WideFromUtf8(std::string_view text) { return Wide(Utf16FromUtf8(text)); }

}  // namespace orvinta::win32
