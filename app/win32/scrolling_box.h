// The box for a text taller than the screen, which MessageBoxW would cut off: made as a
// message box is (the icon of its code, the text, the buttons "Да" and "Нет" with Да the
// default, or "OK"; no minimise or maximise; modal to its owner), but its text lies in a
// read-only edit control that scrolls, and the scroll keys reach it from any control of the
// box. It answers as a message box does: a button's id, and a box closed without one (Escape,
// the close button) answers No, or OK.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/common/message_dialog.h"
#include "app/window/box_room.h"
#include "app/window/text_lines.h"

namespace orvinta::win32 {

// What the box takes around its text in a font of `metrics`, its frame and title bar included.
window::BoxParts ScrollingBoxParts(const TEXTMETRICW& metrics);

// What the box shows: the text as given, in `lines` drawn `width` wide in `font`; `height` is
// how much of it is in sight at once.
struct ScrollingBoxText {
  std::u16string_view given;
  std::vector<window::TextLine> lines;
  int width = 0;
  int height = 0;
  HFONT font = nullptr;
  TEXTMETRICW metrics{};
};

// Shows the box over `owner` (null: none) and waits: IDYES, IDNO or IDOK; 0 when it could not
// be shown.
int ShowScrollingBox(HWND owner, const ScrollingBoxText& text, DialogButtons buttons,
                     std::wstring_view title);

// Whether `control` is the text of a scrolling box. Its WM_COPY copies the part of the text
// as given that is selected in it, and when nothing is, has the box copy itself.
bool IsScrollingText(HWND control);

// Scrolls the text of the scrolling box `box` as `message` asks: the arrows up and down by a
// line, Page Up and Page Down by a page, Home and End (with Ctrl or without) to either end.
// False when `box` is no scrolling box or the message no scroll key.
bool ScrollByKey(HWND box, const MSG& message);

}  // namespace orvinta::win32
