// orvinta-icon-png: the program's icon as a square PNG of a given size, for icon themes that
// look for PNGs at fixed sizes. Run by the build; not installed.
//
// Usage: orvinta-icon-png SIZE ICON OUT.png
#include <QImage>
#include <QString>
#include <QTextStream>

int main(int argc, char** argv) {
  QTextStream err(stderr);
  if (argc != 4) {
    err << "usage: orvinta-icon-png SIZE ICON OUT.png\n";
    return 2;
  }
  bool number = false;
  const int size = QString::fromLocal8Bit(argv[1]).toInt(&number);
  const QImage icon(QString::fromLocal8Bit(argv[2]));
  if (!number || size <= 0 || icon.isNull()) {
    err << "orvinta-icon-png: needs a size in pixels and a picture Qt can read\n";
    return 2;
  }
  // The icon is drawn at 32 pixels; 48 is no whole multiple of that, so other sizes are
  // smoothed rather than made of uneven blocks.
  const QImage scaled =
      icon.size() == QSize(size, size)
          ? icon
          : icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (!scaled.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    err << "orvinta-icon-png: cannot write " << argv[3] << '\n';
    return 1;
  }
  return 0;
}
