// The room a box's text has on a screen, and when the text scrolls there.
#include "app/window/box_room.h"

#include <gtest/gtest.h>

namespace orvinta::window {
namespace {

TEST(BoxRoomTest, TheTextHasWhatTheBoxsPartsLeaveUpToTheMeasure) {
  struct Case {
    const char* name;
    Extent free;
    BoxParts parts;
    int measure;
    Extent room;
  };
  // clang-format off
  const Case cases[] = {
      {"a wide screen: the measure", {1280, 1024}, {70, 100}, 480, {480, 924}},
      {"800x600: the measure still", {800, 570}, {70, 100}, 480, {480, 470}},
      {"a narrow screen: what the parts leave", {500, 400}, {70, 100}, 480, {430, 300}},
      {"no room at all: one pixel", {60, 90}, {70, 100}, 480, {1, 1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoomForText(c.free, c.parts, c.measure), c.room);
  }
}

TEST(BoxRoomTest, OnlyATextTallerThanTheRoomScrollsInWholeLines) {
  const Extent room{480, 470};
  EXPECT_FALSE(MustScroll(469, room));
  EXPECT_FALSE(MustScroll(470, room));
  EXPECT_TRUE(MustScroll(471, room));
  // 470 pixels hold 39 lines of 12, 36 of 13; a room lower than a line still shows one.
  EXPECT_EQ(ScrollingHeight(room, 12), 468);
  EXPECT_EQ(ScrollingHeight(room, 13), 468);
  EXPECT_EQ(ScrollingHeight({480, 10}, 12), 12);
  EXPECT_EQ(ScrollingHeight({480, 100}, 16), 96);
}

}  // namespace
}  // namespace orvinta::window
