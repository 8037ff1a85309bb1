#include <windows.h>

#include <iterator>

#include "platform/ui_language.h"

namespace orvinta {

std::optional<std::string> UserInterfaceLanguage() {
  const LANGID language = ::GetUserDefaultUILanguage();
  // An ISO 639 code is two or three letters; the room left over is for its terminating zero.
  wchar_t code[9] = {};
  const int written = ::GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SISO639LANGNAME,
                                       code, static_cast<int>(std::size(code)));
  if (written <= 1) return std::nullopt;
  std::string ascii;
  for (int i = 0; i < written - 1; ++i) {
    if (code[i] > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(code[i]));
  }
  return ascii;
}

}  // namespace orvinta
