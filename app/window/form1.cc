#include "app/window/form1.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>
#include <iterator>

#include "app/window/form1_layout.h"
#include "app/window/qt_text.h"
#include "scan/texts.h"

namespace orvinta::window {

namespace {

// The labels the engine writes, by their names on the form.
struct EngineLabel {
  Label label;
  const char* name;
};
// clang-format off
constexpr EngineLabel kEngineLabels[] = {
    {Label::kLabel2, "Label2"},   {Label::kLabel4, "Label4"},   {Label::kLabel7, "Label7"},
    {Label::kLabel10, "Label10"}, {Label::kLabel11, "Label11"}, {Label::kLabel14, "Label14"},
};
// clang-format on

// How far inside the start picture its focus frame is drawn, clear of the picture's edge.
constexpr int kFocusInset = 3;

// The height of a one-line label.
constexpr int kOneLineTwips = 255;

// The status line's text colour.
const QColor kStatusGreen(0, 128, 0);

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
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans Narrow"),
                    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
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
  frame.rect = rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

Form1::Form1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ToQString(texts::kCaption));
  setWindowIcon(QIcon(IconArtwork()));
  // A fixed-size window with no maximise button: nothing on it follows a change of size.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(Px(kClientWidthTwips), Px(kClientHeightTwips));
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
        label->setAlignment(row.alignment);
        // Labels taller than one line wrap their text; one-line labels never do.
        label->setWordWrap(row.height > kOneLineTwips);
        label->setTextFormat(Qt::PlainText);
        control = label;
        break;
      }
      case Kind::kPicture: {
        auto* picture =
            row.artwork == Art::kStartButton ? new PictureBox(container) : new QLabel(container);
        picture->setPixmap(Artwork(row.artwork));
        picture->setAlignment(row.alignment);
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
    // A line is one pixel wide across its length.
    control->setGeometry(Px(row.left), Px(row.top), std::max(Px(row.width), 1),
                         std::max(Px(row.height), 1));
    // Pictures stay see-through so the icon's transparent corners show the button beneath.
    control->setAutoFillBackground(row.kind == Kind::kLabel || row.kind == Kind::kFrame);
  }

  // The icon picture sits over the left part of the start button, whose artwork leaves room for
  // it; clicks on it reach the button underneath, so the whole button starts a scan.
  image2->raise();
  image2->setAttribute(Qt::WA_TransparentForMouseEvents);

  static_assert(std::size(kEngineLabels) == std::tuple_size_v<decltype(labels_)>);
  for (const EngineLabel& row : kEngineLabels) {
    labels_[static_cast<std::size_t>(row.label)] = findChild<QLabel*>(QLatin1String(row.name));
  }

  QLabel& status = label(Label::kLabel11);
  status.setFont(ClassicFont(true));
  QPalette green = status.palette();
  green.setColor(QPalette::WindowText, kStatusGreen);
  status.setPalette(green);

  connect(image1_, &PictureBox::clicked, this, &Form1::image1Clicked);
}

QLabel& Form1::label(Label label) const { return *labels_[static_cast<std::size_t>(label)]; }

void Form1::SetLabel(Label which, const QString& text) { label(which).setText(text); }

void Form1::SetImage1Visible(bool visible) {
  image1_->setVisible(visible);
  // Hiding the start picture took its focus away; when it comes back with nothing else
  // focused, a keyboard user can start the next scan at once.
  if (visible && isActiveWindow() && focusWidget() == nullptr) image1_->setFocus();
}

void Form1::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

}  // namespace orvinta::window
