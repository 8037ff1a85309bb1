// Whether a picture of the documentation still shows what the window draws now.
//
// The pictures are compared pixel by pixel, with a slack of a few levels per colour channel:
// the drawing code picks its blending routines by the processor it runs on, and those may
// round a blended edge one or two levels apart. A changed letter, figure, line or colour
// differs by far more than the slack, and a picture of another size never matches.
#pragma once

#include <QImage>
#include <QRect>

namespace orvinta::qt {

// The most a colour channel (alpha included) may differ for two pixels to count as alike.
inline constexpr int kPictureSlack = 8;

struct PictureDifference {
  bool same_size = false;
  int unlike_pixels = 0;  // pixels with a channel beyond the slack
  int largest = 0;        // the largest channel difference over all pixels
  QRect unlike_area;      // the smallest rectangle holding the unlike pixels
  bool matches() const { return same_size && unlike_pixels == 0; }
};

PictureDifference ComparePictures(const QImage& kept, const QImage& fresh);

}  // namespace orvinta::qt
