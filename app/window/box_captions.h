// The captions of the buttons of every box, in the window's language whatever the system's
// locale: the window sets them on its buttons itself rather than trusting a translation.
#pragma once

#include <string_view>

namespace orvinta::window {

inline constexpr std::u16string_view kYesCaption = u"Да";
inline constexpr std::u16string_view kNoCaption = u"Нет";
inline constexpr std::u16string_view kOkCaption = u"OK";

// The one entry of the menu over a box's text.
inline constexpr std::u16string_view kCopyCaption = u"Копировать";

}  // namespace orvinta::window
