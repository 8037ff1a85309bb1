// Comparing the documentation's pictures with what the window draws now.
#include "app/qt/picture_match.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <functional>

namespace orvinta::qt {
namespace {

// A grey picture of 40x20.
QImage Grey() {
  // ARGB32 has an alpha channel, so the half-transparent row can change alpha alone.
  QImage picture(40, 20, QImage::Format_ARGB32);
  picture.fill(qRgb(200, 200, 200));
  return picture;
}

// A white picture with `figure` drawn on it, as a label shows a counter.
QImage Figure(const QString& figure) {
  QImage picture(40, 20, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawText(picture.rect(), Qt::AlignCenter, figure);
  return picture;
}

// kept is the stored picture and fresh the one drawn now. Both are built by functions, so each row
// gets new images. unlike_pixels is the expected count of pixels past the slack.
struct MatchCase {
  const char* name;
  std::function<QImage()> kept;
  std::function<QImage()> fresh;
  bool matches;
  int unlike_pixels;
};

const MatchCase kMatchCases[] = {
    {"the same picture", Grey, Grey, true, 0},
    {"one channel of one pixel within the slack", Grey,
     [] {
       QImage picture = Grey();
       // Green falls by 8, from 200 to 192, and the row expects that to still match.
       picture.setPixel(3, 4, qRgb(200, 192, 200));
       return picture;
     },
     true, 0},
    {"one channel of one pixel one level beyond it", Grey,
     [] {
       QImage picture = Grey();
       // Blue rises by 9, from 200 to 209, one level more than the row above. It is expected to
       // make one unlike pixel, which puts the slack at 8 levels per channel.
       picture.setPixel(3, 4, qRgb(200, 200, 209));
       return picture;
     },
     false, 1},
    {"a pixel that turned half transparent", Grey,
     [] {
       QImage picture = Grey();
       // Only alpha changes, from 255 to 100, at the far corner (39, 19), so alpha and the last
       // pixel are both compared.
       picture.setPixel(39, 19, qRgba(200, 200, 200, 100));
       return picture;
     },
     false, 1},
    {"the same figure drawn twice", [] { return Figure(QStringLiteral("17")); },
     [] { return Figure(QStringLiteral("17")); }, true, 0},
    {"another size", Grey, [] { return Grey().copy(0, 0, 40, 21); }, false, 0},
    {"no picture kept", [] { return QImage(); }, Grey, false, 0},
};

TEST(PictureMatchTest, PicturesMatchWithinAFewLevelsPerChannelOnly) {
  for (const MatchCase& row : kMatchCases) {
    SCOPED_TRACE(row.name);
    const PictureDifference difference = ComparePictures(row.kept(), row.fresh());
    EXPECT_EQ(difference.matches(), row.matches);
    EXPECT_EQ(difference.unlike_pixels, row.unlike_pixels);
  }
}

TEST(PictureMatchTest, AnotherFigureDoesNotMatchAndIsLocated) {
  const PictureDifference difference =
      ComparePictures(Figure(QStringLiteral("16")), Figure(QStringLiteral("17")));
  ASSERT_TRUE(difference.same_size);
  EXPECT_FALSE(difference.matches());
  // A channel differs by more than 100, far beyond the slack, because the strokes are dark on
  // white.
  EXPECT_GT(difference.largest, 100);
  // Only the second digit changed: the right half of the text.
  EXPECT_GE(difference.unlike_area.left(), 16);
  EXPECT_TRUE(QRect(0, 0, 40, 20).contains(difference.unlike_area));
}

}  // namespace
}  // namespace orvinta::qt
