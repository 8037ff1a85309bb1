/*
 * Checks the window Form1 builds against its layout table, and against places, texts, colours and
 * artwork worked out separately. Each test makes a fresh Form1 and finds controls by object name,
 * so a control whose name differs from the table fails as missing. The focus test shows the window
 * and waits for it to be active before looking at focus.
 */
#include "app/window/form1.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <set>

#include "app/form1/form1_layout.h"
#include "app/window/qt_text.h"
#include "scan/texts.h"

namespace orvinta::window {
namespace {

// Null when no child has that object name; each caller asserts before using the result.
QWidget* Control(const Form1& form, const char* name) {
  return form.findChild<QWidget*>(QLatin1String(name));
}

// How each of the table's alignments shows in Qt: always from the top.
Qt::Alignment Expected(Align align) {
  // An alignment missing from this list adds a test failure and answers no flags, so the label
  // check that uses it fails too.
  constexpr std::pair<Align, Qt::Alignment> kShown[] = {
      {Align::kLeft, Qt::AlignLeft | Qt::AlignTop},
      {Align::kCentre, Qt::AlignHCenter | Qt::AlignTop},
      {Align::kRight, Qt::AlignRight | Qt::AlignTop},
  };
  for (const auto& [from, shown] : kShown) {
    if (from == align) return shown;
  }
  ADD_FAILURE() << "no alignment for " << static_cast<int>(align);
  return {};
}

TEST(Form1Test, EveryControlHasItsNamePlaceSizeTextAndAlignment) {
  Form1 form;
  QWidget* frame1 = Control(form, "Frame1");
  ASSERT_NE(frame1, nullptr);
  // Positions and sizes in the table are in twips, 15 to the pixel with integer division: a left
  // of 120 twips gives pixel 8, and so would 125.
  for (const FormControl& row : kForm1Controls) {
    const std::string name(row.name);
    SCOPED_TRACE(name);
    QWidget* control = Control(form, name.c_str());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), row.container == In::kFrame1 ? frame1 : &form);
    EXPECT_EQ(control->pos(), QPoint(row.left / 15, row.top / 15));
    // Only the position of a line is compared here; its size is checked through kKnownPlaces.
    if (row.kind != Kind::kLine) {
      EXPECT_EQ(control->size(), QSize(row.width / 15, row.height / 15));
    }
    if (row.kind == Kind::kLabel) {
      auto* label = qobject_cast<QLabel*>(control);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), ToQString(row.text));
      EXPECT_EQ(label->alignment(), Expected(row.alignment));
    }
  }
}

// Places worked out by hand from the form's twips, independent of the table's arithmetic.
struct KnownPlace {
  const char* name;
  QRect rect;
};
// clang-format off
constexpr KnownPlace kKnownPlaces[] = {
    {"Frame1", {232, 8, 217, 177}},  {"Label8", {8, 16, 201, 57}},
    {"Label7", {8, 136, 201, 33}},   {"Label11", {8, 8, 217, 17}},
    {"Label2", {136, 40, 65, 17}},   {"Image1", {24, 168, 113, 38}},
    {"Image2", {32, 168, 32, 32}},   {"Label5", {168, 200, 289, 17}},
    {"Line1", {128, 32, 1, 128}},
};
// clang-format on

TEST(Form1Test, PlacesInPixelsAndTheClientArea) {
  Form1 form;
  // The client area is fixed: equal minimum and maximum sizes leave the user nothing to resize.
  EXPECT_EQ(form.size(), QSize(465, 221));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  for (const KnownPlace& place : kKnownPlaces) {
    SCOPED_TRACE(place.name);
    ASSERT_NE(Control(form, place.name), nullptr);
    // geometry() is relative to the parent widget, so controls inside Frame1 are placed from the
    // frame's corner, not the window's.
    EXPECT_EQ(Control(form, place.name)->geometry(), place.rect);
  }
  auto* line = qobject_cast<QFrame*>(Control(form, "Line1"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->frameShape(), QFrame::VLine);
}

// Every fixed text of the window, letter for letter.
TEST(Form1Test, FixedTextsAreTheSystemsOwn) {
  Form1 form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral(u"Orvinta AntiVirus 2007  (1.3)"));
  struct Caption {
    const char* name;
    QString text;
  };
  // clang-format off
  const Caption captions[] = {
      {"Label12", QStringLiteral(u"Эвристический анализатор: Orvinta HeuristicAnalysis 1.3-007")},
      {"Label8", QStringLiteral(u"Orvinta AntiVirus 2007 - это антивирусная программа мгновенной проверки ПК для выявления факта зараженности системы Windows XP")},
      {"Label13", QStringLiteral(u"Подозрительных")},
      {"Label9", QStringLiteral(u"Удалено")},
      {"Label5", QStringLiteral(u"Orvinta AntiVirus 2007 \u00a9 Команда Orvinta, 2007")},
      {"Label3", QStringLiteral(u"Обнаружено malware")},
      {"Label1", QStringLiteral(u"Проверено")},
  };
  // clang-format on
  for (const Caption& caption : captions) {
    SCOPED_TRACE(caption.name);
    auto* label = qobject_cast<QLabel*>(Control(form, caption.name));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), caption.text);
  }
}

TEST(Form1Test, FiguresAndStatusAreEmptyBeforeTheFirstScan) {
  Form1 form;
  // The six labels the engine writes (the four figures, the status and the database line) all
  // start blank.
  for (Label label : {Label::kLabel2, Label::kLabel4, Label::kLabel10, Label::kLabel14,
                      Label::kLabel11, Label::kLabel7}) {
    SCOPED_TRACE(static_cast<int>(label));
    EXPECT_TRUE(form.label(label).text().isEmpty());
  }
  EXPECT_FALSE(form.image1().isHidden());
  EXPECT_FALSE(Control(form, "Image2")->isHidden());
}

TEST(Form1Test, EngineLabelsAreTheNamedControls) {
  Form1 form;
  // clang-format off
  const std::pair<Label, const char*> names[] = {
      {Label::kLabel2, "Label2"},   {Label::kLabel4, "Label4"},   {Label::kLabel7, "Label7"},
      {Label::kLabel10, "Label10"}, {Label::kLabel11, "Label11"}, {Label::kLabel14, "Label14"},
  };
  // clang-format on
  for (const auto& [label, name] : names) {
    SCOPED_TRACE(name);
    // Each label gets its own name plus "!", so two enum values mapped to one control, or to
    // swapped controls, leave a mismatch.
    form.SetLabel(label, QString::fromLatin1(name) + QStringLiteral("!"));
    EXPECT_EQ(qobject_cast<QLabel*>(Control(form, name))->text(),
              QString::fromLatin1(name) + QStringLiteral("!"));
  }
}

TEST(Form1Test, WindowStyleBackgroundAndStatusFont) {
  Form1 form;
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(form.windowIcon().isNull());

  // The form's HighlightedText colour is the shared background: the form and each of these
  // controls must fill their Window role with it.
  const QColor background = form.palette().color(QPalette::HighlightedText);
  for (const char* name : {"Frame1", "Label8", "Label11", "Label2"}) {
    SCOPED_TRACE(name);
    QWidget* control = Control(form, name);
    EXPECT_TRUE(control->autoFillBackground());
    EXPECT_EQ(control->palette().color(QPalette::Window), background);
  }
  EXPECT_EQ(form.palette().color(QPalette::Window), background);

  const QLabel& status = form.label(Label::kLabel11);
  EXPECT_EQ(status.palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_TRUE(status.font().bold());
  EXPECT_DOUBLE_EQ(status.font().pointSizeF(), 8.25);
  EXPECT_EQ(status.font().families().value(0), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(status.font().styleHint(), QFont::SansSerif);
  // Only the status label is bold; Label2 keeps the normal weight.
  EXPECT_FALSE(form.label(Label::kLabel2).font().bold());
}

TEST(Form1Test, TheStartPictureIsTheOneControlTabReachesAndShowsAFocusFrame) {
  Form1 form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  PictureBox& image1 = form.image1();
  // The window opens with the focus on the start picture, the one control that takes it.
  EXPECT_TRUE(image1.hasFocus());
  EXPECT_EQ(image1.accessibleName(), QStringLiteral(u"СТАРТ"));
  // Every child widget except image1 must refuse focus, so Tab can land nowhere else.
  for (QWidget* control : form.findChildren<QWidget*>()) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_EQ(control->focusPolicy() != Qt::NoFocus, control == &image1);
  }

  // Clearing focus first gives an unfocused picture to compare against; Tab must then bring focus
  // back, since image1 is the only stop.
  image1.clearFocus();
  const QImage unfocused = image1.grab().toImage();
  QTest::keyClick(&form, Qt::Key_Tab);
  EXPECT_TRUE(image1.hasFocus());
  const QImage focused = image1.grab().toImage();
  EXPECT_NE(focused, unfocused);
  // The frame leaves the picture's outer edge as it was.
  for (int x = 0; x < focused.width(); ++x) {
    EXPECT_EQ(focused.pixel(x, 0), unfocused.pixel(x, 0)) << x;
  }
}

// Counts distinct pixel values after converting to ARGB32, so colours that differ only in alpha
// count separately.
std::size_t ColoursIn(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return colours.size();
}

TEST(Form1Test, ArtworkShipsWithTheProgram) {
  EXPECT_EQ(IconArtwork().size(), QSize(32, 32));
  EXPECT_EQ(StartButtonArtwork().size(), QSize(113, 38));
  // A palette of at most 16 colours, checked by counting pixels rather than trusting the image
  // format.
  EXPECT_LE(ColoursIn(IconArtwork()), 16u);
  EXPECT_LE(ColoursIn(StartButtonArtwork()), 16u);
  Form1 form;
  // Image1 and Image2 are labels showing the artwork at its own size, the same as their rectangles
  // in kKnownPlaces.
  EXPECT_EQ(qobject_cast<QLabel*>(Control(form, "Image1"))->pixmap().size(), QSize(113, 38));
  EXPECT_EQ(qobject_cast<QLabel*>(Control(form, "Image2"))->pixmap().size(), QSize(32, 32));
}

}  // namespace
}  // namespace orvinta::window
