/*
 * Fits a box's text to the free screen area, and rounds a scrolling text down to whole lines.
 */
#include "app/window/box_room.h"

#include <algorithm>

namespace orvinta::window {

Extent RoomForText(Extent free, BoxParts parts, int measure) {
  return {std::max(1, std::min(measure, free.width - parts.beside)),
          std::max(1, free.height - parts.above_and_below)};
}

bool MustScroll(int text_height, Extent room) { return text_height > room.height; }

int ScrollingHeight(Extent room, int line_height) {
  if (line_height <= 0) return room.height;
  return std::max(1, room.height / line_height) * line_height;
}

}  // namespace orvinta::window
