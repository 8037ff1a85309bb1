/*
 * Compares two pictures channel by channel after converting both to ARGB32. A null kept picture or
 * differing sizes return at once with same_size still false.
 */
#include "app/qt/picture_match.h"

#include <algorithm>
#include <cstdlib>

namespace orvinta::qt {

PictureDifference ComparePictures(const QImage& kept, const QImage& fresh) {
  PictureDifference difference;
  if (kept.isNull() || kept.size() != fresh.size()) return difference;
  difference.same_size = true;
  const QImage a = kept.convertToFormat(QImage::Format_ARGB32);
  const QImage b = fresh.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < a.height(); ++y) {
    const auto* row_a = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* row_b = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = row_a[x];
      const QRgb q = row_b[x];
      // The pixel's worst channel: red 200 against 205 and alpha 255 against 240 give 15, which is
      // above the slack of 8, so the pixel counts as unlike.
      const int largest = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      difference.largest = std::max(difference.largest, largest);
      if (largest > kPictureSlack) {
        ++difference.unlike_pixels;
        // Each 1x1 rectangle joined in grows the box around the unlike pixels.
        difference.unlike_area |= QRect(x, y, 1, 1);
      }
    }
  }
  return difference;
}

}  // namespace orvinta::qt
