#include "app/qt/form1.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>
#include <iterator>

#include "app/qt/qt_text.h"
#include "app/window/form1_layout.h"
#include "scan/texts.h"

namespace orvinta::qt {

using window::Align;
using window::Art;
using window::FormControl;
using window::In;
using window::kForm1Controls;
using window::Kind;
using window::PixelRect;

namespace {

Qt::Alignment QtAlignment(Align align) {
  switch (align) {
    case Align::kCentre:
      return Qt::AlignHCenter | Qt::AlignTop;
    case Align::kRight:
      return Qt::AlignRight | Qt::AlignTop;
    case Align::kLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

QPixmap Artwork(Art art) {
  switch (art) {
    case Art::kIcon:
      return IconArtwork();
    case Art::kStartButton:
      return StartButtonArtwork();
    case Art::kNone:
      break;
  }
  return {};
}

}  // namespace

QFont ClassicFont(bool bold) {
  QFont font;
  // Where the classic bitmap face is missing, a condensed sans-serif keeps the texts inside
  // their fixed label widths.
  font.setFamilies({QString::fromLatin1(window::kFontFace.data(),
                                        static_cast<qsizetype>(window::kFontFace.size())),
                    QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans Narrow"),
                    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(window::kFontPoints);
  font.setBold(bold);
  return font;
}

QPixmap IconArtwork() { return QPixmap(QStringLiteral(":/orvinta/orvinta.xpm")); }
QPixmap StartButtonArtwork() { return QPixmap(QStringLiteral(":/orvinta/start.xpm")); }

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::StrongFocus); }

void PictureBox::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
  // A key held down starts one scan, not one per repeat.
  if (!event->isAutoRepeat()) emit clicked();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // The dotted frame of a focused button, inside the picture's raised edge.
  QStylePainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  // Shown from the start, not only once the keyboard has moved the focus: the picture has it
  // at launch, and Enter starts a scan.
  frame.state |= QStyle::State_KeyboardFocusChange;
  frame.rect = rect().adjusted(window::kFocusInset, window::kFocusInset, -window::kFocusInset,
                               -window::kFocusInset);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

Form1::Form1(window::FormEvents events, QWidget* parent)
    : QWidget(parent), events_(std::move(events)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ToQString(texts::kCaption));
  setWindowIcon(QIcon(IconArtwork()));
  // A fixed-size window with no maximise button: nothing on it follows a change of size.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(window::ClientArea(window::kStandardDpi).width,
               window::ClientArea(window::kStandardDpi).height);
  setFont(ClassicFont(false));

  // The window, the frame and every label share the system colour for highlighted text.
  QPalette background = palette();
  background.setColor(QPalette::Window, background.color(QPalette::HighlightedText));
  setPalette(background);
  setAutoFillBackground(true);

  QWidget* frame1 = nullptr;
  QLabel* image2 = nullptr;
  for (const FormControl& row : kForm1Controls) {
    QWidget* container = row.container == In::kFrame1 ? frame1 : this;
    QWidget* control = nullptr;
    switch (row.kind) {
      case Kind::kFrame: {
        auto* frame = new QFrame(container);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame1 = frame;
        control = frame;
        break;
      }
      case Kind::kLine: {
        auto* line = new QFrame(container);
        line->setFrameStyle(QFrame::VLine | QFrame::Plain);
        line->setLineWidth(1);
        control = line;
        break;
      }
      case Kind::kLabel: {
        auto* label = new QLabel(ToQString(row.text), container);
        label->setAlignment(QtAlignment(row.alignment));
        label->setWordWrap(window::Wraps(row));
        label->setTextFormat(Qt::PlainText);
        control = label;
        break;
      }
      case Kind::kPicture: {
        auto* picture =
            row.artwork == Art::kStartButton ? new PictureBox(container) : new QLabel(container);
        picture->setPixmap(Artwork(row.artwork));
        picture->setAlignment(QtAlignment(row.alignment));
        // What a screen reader says for the picture.
        picture->setAccessibleName(ToQString(row.text));
        if (row.artwork == Art::kStartButton) {
          image1_ = static_cast<PictureBox*>(picture);
          picture->setCursor(Qt::PointingHandCursor);
        } else {
          image2 = picture;
        }
        control = picture;
        break;
      }
    }
    control->setObjectName(
        QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size())));
    // Qt scales for the screen itself: the places are those of the standard 96 dpi.
    const PixelRect place = window::PlaceInContainer(row, window::kStandardDpi);
    control->setGeometry(place.left, place.top, place.width, place.height);
    // Pictures stay see-through so the icon's transparent corners show the button beneath.
    control->setAutoFillBackground(row.kind == Kind::kLabel || row.kind == Kind::kFrame);
  }

  // The icon picture sits over the left part of the start button, whose artwork leaves room for
  // it; clicks on it reach the button underneath, so the whole button starts a scan.
  image2->raise();
  image2->setAttribute(Qt::WA_TransparentForMouseEvents);

  static_assert(std::size(window::kFieldLabels) == std::tuple_size_v<decltype(labels_)>);
  for (const window::FieldLabel& row : window::kFieldLabels) {
    labels_[static_cast<std::size_t>(row.field)] = findChild<QLabel*>(
        QLatin1StringView(row.name.data(), static_cast<qsizetype>(row.name.size())));
  }

  QLabel& status = label(Field::kStatus);
  status.setFont(ClassicFont(true));
  QPalette green = status.palette();
  green.setColor(QPalette::WindowText, QColor(window::kStatusGreen.red, window::kStatusGreen.green,
                                              window::kStatusGreen.blue));
  status.setPalette(green);

  connect(image1_, &PictureBox::clicked, this, [this] {
    if (events_.start_clicked) events_.start_clicked();
  });
}

QLabel& Form1::label(Field field) const { return *labels_[static_cast<std::size_t>(field)]; }

void Form1::SetField(Field field, std::u16string_view text) {
  QLabel& shown = label(field);
  const QString whole = ToQString(text);
  if (field != Field::kStatus) {
    shown.setText(whole);
    return;
  }
  // A status line wider than its label (with the folder --move keeps the files in) keeps its
  // start in sight and ends in "…"; the label's tooltip shows it whole.
  const QString fitted = shown.fontMetrics().elidedText(whole, Qt::ElideRight, shown.width());
  shown.setText(fitted);
  shown.setToolTip(fitted == whole ? QString() : whole);
}

void Form1::SetStartPictureVisible(bool visible) {
  image1_->setVisible(visible);
  // Hiding the start picture took its focus away; when it comes back with nothing else
  // focused, a keyboard user can start the next scan at once.
  if (visible && isActiveWindow() && focusWidget() == nullptr) image1_->setFocus();
}

void Form1::closeEvent(QCloseEvent* event) {
  if (events_.closing) events_.closing();
  event->accept();
}

}  // namespace orvinta::qt
