#include "app/qt/qt_message_box.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/common/front_end_texts.h"
#include "app/qt/form1.h"
#include "app/qt/qt_text.h"
#include "app/window/box_room.h"
#include "app/window/letter_answers.h"

namespace orvinta::qt {

namespace {

// One row per button code the engine uses.
struct BoxStyle {
  DialogButtons code;
  bool warning;  // the exclamation icon, else the information icon
  bool yes_no;   // the buttons Yes and No with Yes the default, else OK alone
};

// clang-format off
constexpr BoxStyle kBoxStyles[] = {
    {DialogButtons::kOkExclamation, true, false},
    {DialogButtons::kYesNoExclamation, true, true},
    {DialogButtons::kOkInformation, false, false},
};
// clang-format on

// Room for the window manager's frame and title bar around the box, which the box cannot
// measure before it is shown.
constexpr int kFrameAllowance = 16;
constexpr int kTitleAllowance = 48;

// The width of a run of text drawn on one line, as a block of the box's text draws it.
qreal DrawnWidth(QStringView run, const QFont& font) {
  QTextLayout layout(run.toString(), font);
  QTextOption one_line;
  one_line.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(one_line);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(0);
  layout.endLayout();
  return line.naturalTextWidth();
}

// The places between the letters on screen of `paragraph`, as Qt's text engine finds them.
std::vector<std::size_t> QtLetterBoundaries(std::u16string_view paragraph) {
  std::vector<std::size_t> cuts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AsQStringView(paragraph));
  for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
    cuts.push_back(static_cast<std::size_t>(at));
  }
  return cuts;
}

// What a block shows for `run`: the run itself, unit for unit, except that characters the
// document would take as the start or end of a frame show as the replacement character.
QString Shown(QStringView run) {
  QString shown = run.toString();
  for (QChar& c : shown) {
    if (c == QChar(0xfdd0) || c == QChar(0xfdd1)) c = QChar::ReplacementCharacter;
  }
  return shown;
}

QScreen* ScreenOf(const QWidget* widget) {
  QScreen* screen = widget->screen();
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QPixmap OrvintaMessageBox::IconPicture(QStyle::StandardPixmap which) const {
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  return style()->standardIcon(which, nullptr, this).pixmap(size, size);
}

BoxText::BoxText(QString text, QWidget* parent) : QTextEdit(parent), text_(std::move(text)) {
  setObjectName(QStringLiteral("BoxText"));
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::ClickFocus);
  document()->setDocumentMargin(0);
  // The text sits on the box's own background, as a label's does.
  viewport()->setAutoFillBackground(false);
  setAccessibleName(text_);
}

qreal BoxText::LayOut(qreal max_width) {
  const QFont& font = document()->defaultFont();
  lines_ = window::BreakIntoLines(
      AsU16StringView(text_), max_width,
      [&font](std::u16string_view run) { return DrawnWidth(AsQStringView(run), font); },
      QtLetterBoundaries);
  document()->clear();
  QTextCursor cursor(document());
  qreal widest = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) cursor.insertBlock();
    const QStringView run = QStringView(text_).sliced(static_cast<qsizetype>(lines_[i].start),
                                                      static_cast<qsizetype>(lines_[i].length));
    cursor.insertText(Shown(run));
    widest = std::max(widest, DrawnWidth(run, font));
  }
  // The reader starts at the beginning of the path.
  moveCursor(QTextCursor::Start);
  return widest;
}

qsizetype BoxText::TextPosition(int document_position) const {
  const QTextBlock block = document()->findBlock(document_position);
  return static_cast<qsizetype>(
      window::TextPosition(lines_, static_cast<std::size_t>(block.blockNumber()),
                           static_cast<std::size_t>(document_position - block.position())));
}

QString BoxText::CopiedText() const {
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return text_;
  const qsizetype from = TextPosition(cursor.selectionStart());
  const qsizetype to = TextPosition(cursor.selectionEnd());
  return text_.sliced(from, to - from);
}

void BoxText::CopyText() const { QGuiApplication::clipboard()->setText(CopiedText()); }

QMimeData* BoxText::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(CopiedText());
  return data;
}

void BoxText::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyText();
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void BoxText::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(Utf8ToQString(front_end_texts::kCopyCaption), this, &BoxText::CopyText);
  menu.exec(event->globalPos());
}

OrvintaMessageBox::OrvintaMessageBox(std::u16string_view text, DialogButtons buttons,
                                     std::u16string_view title, QWidget* parent)
    : QDialog(parent), code_(buttons) {
  setObjectName(QStringLiteral("OrvintaMessageBox"));
  setWindowTitle(ToQString(title));
  setWindowIcon(QIcon(IconArtwork()));
  setWindowModality(Qt::ApplicationModal);
  // A box can be neither minimised (which would hide the whole program, with no taskbar to
  // bring it back) nor maximised: the window manager is told its buttons and actions.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  const auto kind = std::ranges::find(kBoxStyles, buttons, &BoxStyle::code);
  const bool yes_no = kind != std::end(kBoxStyles) && kind->yes_no;
  warning_ = kind == std::end(kBoxStyles) || kind->warning;

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("BoxIcon"));
  icon->setPixmap(
      IconPicture(warning_ ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation));
  icon->setAlignment(Qt::AlignTop);

  text_ = new BoxText(ToQString(text), this);

  auto* row = new QHBoxLayout;
  row->addStretch();
  auto add_button = [&](DialogAnswer answer, std::string_view caption) {
    auto* button = new QPushButton(Utf8ToQString(caption), this);
    connect(button, &QPushButton::clicked, this,
            [this, answer] { done(static_cast<int>(answer)); });
    row->addWidget(button);
    buttons_.emplace_back(answer, button);
  };
  if (yes_no) {
    add_button(DialogAnswer::kYes, front_end_texts::kYesCaption);
    add_button(DialogAnswer::kNo, front_end_texts::kNoCaption);
    escape_answer_ = DialogAnswer::kNo;
  } else {
    add_button(DialogAnswer::kOk, front_end_texts::kOkCaption);
    escape_answer_ = DialogAnswer::kOk;
  }
  row->addStretch();
  // Yes, or OK, is the default: Enter presses it, and it has the focus.
  QPushButton* first = buttons_.front().second;
  first->setDefault(true);
  first->setFocus();

  // The keys that scroll a text taller than the screen, whichever control has the focus (the
  // arrows to the sides still move between the buttons).
  const std::pair<QKeySequence, QAbstractSlider::SliderAction> scroll_keys[] = {
      {QKeySequence(Qt::Key_Down), QAbstractSlider::SliderSingleStepAdd},
      {QKeySequence(Qt::Key_Up), QAbstractSlider::SliderSingleStepSub},
      {QKeySequence(Qt::Key_PageDown), QAbstractSlider::SliderPageStepAdd},
      {QKeySequence(Qt::Key_PageUp), QAbstractSlider::SliderPageStepSub},
      {QKeySequence(Qt::Key_End), QAbstractSlider::SliderToMaximum},
      {QKeySequence(Qt::Key_Home), QAbstractSlider::SliderToMinimum},
      {QKeySequence(Qt::CTRL | Qt::Key_End), QAbstractSlider::SliderToMaximum},
      {QKeySequence(Qt::CTRL | Qt::Key_Home), QAbstractSlider::SliderToMinimum},
  };
  for (const auto& [keys, action] : scroll_keys) {
    auto* scroll = new QShortcut(keys, this);
    connect(scroll, &QShortcut::activated, text_,
            [this, action] { text_->verticalScrollBar()->triggerAction(action); });
  }

  // Copying with the focus on a button copies the whole text, as the text itself does.
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, text_, &BoxText::CopyText);

  auto* grid = new QGridLayout(this);
  grid->addWidget(icon, 0, 0, Qt::AlignTop);
  grid->addWidget(text_, 0, 1);
  grid->addLayout(row, 1, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  FitToScreen();
}

void OrvintaMessageBox::FitToScreen() {
  // The text is measured in the font it will be drawn in, which the style settles.
  ensurePolished();
  const QRect free = ScreenOf(this)->availableGeometry();
  QGridLayout& grid = *static_cast<QGridLayout*>(layout());
  const QMargins margins = grid.contentsMargins();
  const int beside_text = margins.left() + margins.right() + std::max(0, grid.horizontalSpacing()) +
                          grid.itemAtPosition(0, 0)->sizeHint().width() + kFrameAllowance;
  const int above_and_below = margins.top() + margins.bottom() +
                              std::max(0, grid.verticalSpacing()) +
                              grid.itemAtPosition(1, 0)->sizeHint().height() + kTitleAllowance;
  const int measure = text_->fontMetrics().averageCharWidth() * window::kMeasureLetters;
  const window::Extent room = window::RoomForText(
      {free.width(), free.height()}, {beside_text, above_and_below}, measure);

  qreal widest = text_->LayOut(room.width);
  int height = static_cast<int>(std::ceil(text_->document()->size().height()));
  int scroll_bar = 0;
  if (window::MustScroll(height, room)) {
    // Too tall: the text scrolls, and its lines make room for the scroll bar.
    scroll_bar = text_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_);
    widest = text_->LayOut(std::max(1, room.width - scroll_bar));
    height = room.height;
  }
  // The cursor's width keeps the widest line clear of the edge.
  const int width = static_cast<int>(std::ceil(widest)) + text_->cursorWidth();
  text_->setFixedSize(std::min(width, room.width - scroll_bar) + scroll_bar, height);
}

DialogAnswer OrvintaMessageBox::Answer() { return static_cast<DialogAnswer>(exec()); }

QPushButton* OrvintaMessageBox::button(DialogAnswer answer) const {
  for (const auto& [gives, button] : buttons_) {
    if (gives == answer) return button;
  }
  return nullptr;
}

QPushButton* OrvintaMessageBox::defaultButton() const {
  for (const auto& [gives, button] : buttons_) {
    if (button->isDefault()) return button;
  }
  return nullptr;
}

void OrvintaMessageBox::reject() { done(static_cast<int>(escape_answer_)); }

void OrvintaMessageBox::setVisible(bool visible) {
  QWidget* over = parentWidget();
  if (visible && !testAttribute(Qt::WA_Moved) && (over == nullptr || !over->isVisible())) {
    // With no window on screen to open over (the start-up check runs before Form1 is
    // shown), the box is centred on the screen, as the system's own boxes are.
    adjustSize();
    const QRect free = ScreenOf(this)->availableGeometry();
    move(free.center() - QPoint(width() / 2, height() / 2));
  }
  QDialog::setVisible(visible);
}

void OrvintaMessageBox::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange &&
      (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
    QTimer::singleShot(0, this, [this] { setWindowState(Qt::WindowNoState); });
}

void OrvintaMessageBox::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers others =
      event->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier);
  const QList<uint> typed = event->text().toUcs4();
  // With Alt some platforms give no text: the key, which is the letter's upper case.
  const char32_t letter = !typed.isEmpty() ? typed.front() : static_cast<char32_t>(event->key());
  if (others == Qt::NoModifier) {
    if (const std::optional<DialogAnswer> answer = window::LetterAnswer(letter, code_)) {
      done(static_cast<int>(*answer));
      event->accept();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

std::unique_ptr<OrvintaMessageBox> MakeMessageBox(std::u16string_view text, DialogButtons buttons,
                                                  std::u16string_view title, QWidget* parent) {
  return std::make_unique<OrvintaMessageBox>(text, buttons, title, parent);
}

DialogAnswer QtMessageDialog::Show(std::u16string_view text, DialogButtons buttons,
                                   std::u16string_view title) {
  return MakeMessageBox(text, buttons, title, parent_)->Answer();
}

}  // namespace orvinta::qt
