// How much of the screen a box's text may take, and whether the text must scroll there.
//
// A box is never wider or taller than the screen's free area: its own parts (icon, margins,
// buttons, frame and title bar) take what they need, and the text has the rest, no wider
// than a comfortable measure. A text taller than that room scrolls inside the box, whole
// lines in sight, while the buttons stay where they are. Both windows size their boxes so;
// the sizes are pixels of the toolkit's own.
#pragma once

namespace orvinta::window {

struct Extent {
  int width = 0;
  int height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

// What a box takes around its text: beside it (icon, margins, frame) and above and below it
// (title bar, margins, the row of buttons).
struct BoxParts {
  int beside = 0;
  int above_and_below = 0;
};

// The most room a box's text may take on a free area of `free`: at most `measure` wide and
// whatever the box's parts leave; never less than one pixel either way.
Extent RoomForText(Extent free, BoxParts parts, int measure);

// Whether a text `text_height` tall is taller than `room`, so that it must scroll.
bool MustScroll(int text_height, Extent room);

// The height of a scrolling text in `room`: as many whole lines of `line_height` as it holds,
// and at least one.
int ScrollingHeight(Extent room, int line_height);

}  // namespace orvinta::window
