/*
 * Checks the Qt Form1 against the shared control table kForm1Controls and against rectangles
 * worked out by hand. It covers parents, pixel places, texts, alignment measured from rendered
 * pixels, fonts, palette, focus and artwork. The last test builds a whole OrvintaWindow over an
 * in-memory installed drive, presses keys on the focused start picture and pumps events until the
 * scan ends.
 */
#include "app/qt/form1.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <set>

#include "app/qt/qt_text.h"
#include "app/qt/qt_toolkit.h"
#include "app/window/form1_layout.h"
#include "app/window/orvinta_window.h"
#include "platform/testing/memory_file_system.h"
#include "scan/texts.h"
#include "tests/support/installed_drive.h"

namespace orvinta::qt {
namespace {

using window::FormControl;
using window::In;
using window::kForm1Controls;
using window::Kind;

// findChild searches all descendants by object name, so controls inside Frame1 are found too; an
// absent name gives nullptr.
QWidget* Control(const Form1& form, const char* name) {
  return form.findChild<QWidget*>(QLatin1String(name));
}

TEST(Form1Test, EveryControlHasItsNamePlaceSizeAndText) {
  Form1 form;
  QWidget* frame1 = Control(form, "Frame1");
  ASSERT_NE(frame1, nullptr);
  for (const FormControl& row : kForm1Controls) {
    const std::string name(row.name);
    SCOPED_TRACE(name);
    QWidget* control = Control(form, name.c_str());
    ASSERT_NE(control, nullptr);
    // A row whose container is kFrame1 must sit in the frame; every other control is a direct
    // child of the form.
    EXPECT_EQ(control->parentWidget(), row.container == In::kFrame1 ? frame1 : &form);
    // The table is in twips at 15 to a pixel, divided with integer division: a left of 120 twips
    // is 8 pixels.
    EXPECT_EQ(control->pos(), QPoint(row.left / 15, row.top / 15));
    // A line's size is not checked against the table; Line1's one-pixel width is checked in
    // kKnownPlaces instead.
    if (row.kind != Kind::kLine) {
      EXPECT_EQ(control->size(), QSize(row.width / 15, row.height / 15));
    }
    if (row.kind == Kind::kLabel) {
      auto* label = qobject_cast<QLabel*>(control);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), ToQString(row.text));
    }
  }
}

// Where a label draws its text: the columns and rows between the first and the last pixel
// unlike its background, as margins from each edge.
struct Ink {
  int left, right, top, bottom;
};
// The top-left pixel is taken as the background. Margins start at the full width and height, so a
// label with no ink keeps left equal to its width, which the caller's ASSERT_LT catches. For a
// picture 65 wide whose last inked column is 60, right is 65 - 1 - 60 = 4.
Ink InkOf(QWidget& label) {
  const QImage picture = label.grab().toImage();
  const QRgb background = picture.pixel(0, 0);
  Ink ink{picture.width(), picture.width(), picture.height(), picture.height()};
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) == background) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::min(ink.right, picture.width() - 1 - x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::min(ink.bottom, picture.height() - 1 - y);
    }
  }
  return ink;
}

// The captions on the left of their column, the figures on its right, the status line and
// the database line centred; every text from the top of its label.
TEST(Form1Test, LabelsLineTheirTextsUpAsTheFormHasThem) {
  enum class Across { kLeft, kCentre, kRight };
  struct Case {
    const char* name;
    Across across;
  };
  const Case cases[] = {
      {"Label1", Across::kLeft},
      {"Label2", Across::kRight},
      {"Label11", Across::kCentre},
      {"Label7", Across::kCentre},
  };
  Form1 form;
  // Each label under test gets some text to draw; Label1 already holds its fixed caption.
  form.SetField(Field::kChecked, u"12");
  form.SetField(Field::kStatus, u"Начато сканирование");
  form.SetField(Field::kDatabaseLine, u"2007");
  form.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* label = Control(form, c.name);
    ASSERT_NE(label, nullptr);
    const Ink ink = InkOf(*label);
    // A blank label would make every comparison below meaningless.
    ASSERT_LT(ink.left, label->width());
    switch (c.across) {
      case Across::kLeft:
        EXPECT_LT(ink.left, ink.right);
        EXPECT_LE(ink.left, 3);
        break;
      case Across::kRight:
        EXPECT_GT(ink.left, ink.right);
        EXPECT_LE(ink.right, 3);
        break;
      case Across::kCentre:
        // Centred means the left and right margins differ by at most two pixels.
        EXPECT_LE(std::abs(ink.left - ink.right), 2);
        break;
    }
    // Text sits at the top: no more space above the ink than below it.
    EXPECT_LE(ink.top, ink.bottom);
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
  // Equal minimum and maximum sizes keep the window from being resized.
  EXPECT_EQ(form.size(), QSize(465, 221));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  for (const KnownPlace& place : kKnownPlaces) {
    SCOPED_TRACE(place.name);
    ASSERT_NE(Control(form, place.name), nullptr);
    // geometry() is relative to the parent, so controls inside Frame1 have small offsets.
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

// A new form shows no figures or status, and both pictures are visible.
TEST(Form1Test, FiguresAndStatusAreEmptyBeforeTheFirstScan) {
  Form1 form;
  for (Field field : {Field::kChecked, Field::kFound, Field::kDeleted, Field::kSuspicious,
                      Field::kStatus, Field::kDatabaseLine}) {
    SCOPED_TRACE(static_cast<int>(field));
    EXPECT_TRUE(form.label(field).text().isEmpty());
  }
  EXPECT_FALSE(form.image1().isHidden());
  EXPECT_FALSE(Control(form, "Image2")->isHidden());
}

TEST(Form1Test, EachFieldIsShownByItsLabel) {
  Form1 form;
  // clang-format off
  const std::pair<Field, const char*> names[] = {
      {Field::kChecked, "Label2"},   {Field::kFound, "Label4"},   {Field::kDatabaseLine, "Label7"},
      {Field::kDeleted, "Label10"}, {Field::kStatus, "Label11"}, {Field::kSuspicious, "Label14"},
  };
  // clang-format on
  for (const auto& [field, name] : names) {
    SCOPED_TRACE(name);
    // The "!" makes each label's text differ from anything the form put there itself.
    form.SetField(field, AsU16StringView(QString::fromLatin1(name) + QStringLiteral("!")));
    EXPECT_EQ(qobject_cast<QLabel*>(Control(form, name))->text(),
              QString::fromLatin1(name) + QStringLiteral("!"));
  }
}

// A status line too wide for its label keeps its start in sight and shows whole in the
// label's tooltip; one that fits has none.
TEST(Form1Test, AStatusLineTooWideForItsLabelKeepsItsStart) {
  Form1 form;
  // The text is wider than the status label, so the form must shorten it to end in an ellipsis
  // (U+2026), fit the width, and keep the full text as the tooltip; a short text must clear the
  // tooltip again.
  const std::u16string wide = u"Начато сканирование — перенесено в /srv/a-rather-long/folder/name";
  form.SetField(Field::kStatus, wide);
  QLabel& status = form.label(Field::kStatus);
  EXPECT_TRUE(status.text().startsWith(QStringLiteral(u"Начато сканирование")));
  EXPECT_TRUE(status.text().endsWith(QChar(0x2026)));
  EXPECT_LE(status.fontMetrics().horizontalAdvance(status.text()), status.width());
  EXPECT_EQ(status.toolTip(), ToQString(wide));
  form.SetField(Field::kStatus, u"Сканирование завершено");
  EXPECT_EQ(status.text(), QStringLiteral(u"Сканирование завершено"));
  EXPECT_TRUE(status.toolTip().isEmpty());
}

TEST(Form1Test, WindowStyleBackgroundAndStatusFont) {
  Form1 form;
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(form.windowIcon().isNull());

  // The shared background is the palette's HighlightedText colour; each listed control fills its
  // own background with it.
  const QColor background = form.palette().color(QPalette::HighlightedText);
  for (const char* name : {"Frame1", "Label8", "Label11", "Label2"}) {
    SCOPED_TRACE(name);
    QWidget* control = Control(form, name);
    EXPECT_TRUE(control->autoFillBackground());
    EXPECT_EQ(control->palette().color(QPalette::Window), background);
  }
  EXPECT_EQ(form.palette().color(QPalette::Window), background);

  const QLabel& status = form.label(Field::kStatus);
  // Status text is bold green 8.25-point MS Sans Serif, with a sans-serif hint for systems without
  // that family; the figures are not bold.
  EXPECT_EQ(status.palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_TRUE(status.font().bold());
  EXPECT_DOUBLE_EQ(status.font().pointSizeF(), 8.25);
  EXPECT_EQ(status.font().families().value(0), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(status.font().styleHint(), QFont::SansSerif);
  EXPECT_FALSE(form.label(Field::kChecked).font().bold());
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
  for (QWidget* control : form.findChildren<QWidget*>()) {
    SCOPED_TRACE(control->objectName().toStdString());
    // Only the start picture may take focus; every other child must have NoFocus.
    EXPECT_EQ(control->focusPolicy() != Qt::NoFocus, control == &image1);
  }

  image1.clearFocus();
  const QImage unfocused = image1.grab().toImage();
  // With the focus cleared, one Tab must bring it back, since no other control can take it.
  QTest::keyClick(&form, Qt::Key_Tab);
  EXPECT_TRUE(image1.hasFocus());
  const QImage focused = image1.grab().toImage();
  EXPECT_NE(focused, unfocused);
  // The frame leaves the picture's outer edge as it was.
  for (int x = 0; x < focused.width(); ++x) {
    EXPECT_EQ(focused.pixel(x, 0), unfocused.pixel(x, 0)) << x;
  }
}

// At launch the focused start picture shows its focus frame at once, before any Tab.
TEST(Form1Test, TheStartPictureShowsItsFocusFrameAtLaunch) {
  Form1 form;
  // The form's own Show, not QWidget::show, is what must draw the focus frame straight away.
  form.Show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  PictureBox& image1 = form.image1();
  ASSERT_TRUE(image1.hasFocus());
  const QImage at_launch = image1.grab().toImage();
  image1.clearFocus();
  EXPECT_NE(image1.grab().toImage(), at_launch);
}

// Converting to ARGB32 makes every pixel one QRgb value; the size of the set is the number of
// distinct colours, which the artwork test keeps to 16 or fewer.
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
  EXPECT_LE(ColoursIn(IconArtwork()), 16u);
  EXPECT_LE(ColoursIn(StartButtonArtwork()), 16u);
  Form1 form;
  EXPECT_EQ(qobject_cast<QLabel*>(Control(form, "Image1"))->pixmap().size(), QSize(113, 38));
  EXPECT_EQ(qobject_cast<QLabel*>(Control(form, "Image2"))->pixmap().size(), QSize(32, 32));
}

// Keys pressed on the focused start picture of the window program.
TEST(Form1Test, EnterOrSpaceOnTheFocusedStartPictureStartsAScan) {
  struct KeyCase {
    const char* name;
    Qt::Key key;
    bool starts;
  };
  const KeyCase cases[] = {
      {"Enter", Qt::Key_Return, true},
      {"Enter on the keypad", Qt::Key_Enter, true},
      {"Space", Qt::Key_Space, true},
      {"a letter", Qt::Key_S, false},
  };
  // Answers No and OK, and counts the boxes.
  struct NoDialog : MessageDialog {
    // Answers No to the Yes/No exclamation box and OK to every other box, and counts them; a
    // finished scan here is expected to show exactly two.
    int shown = 0;
    DialogAnswer Show(std::u16string_view, DialogButtons buttons, std::u16string_view) override {
      ++shown;
      return buttons == DialogButtons::kYesNoExclamation ? DialogAnswer::kNo : DialogAnswer::kOk;
    }
  };
  for (const KeyCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row gets its own drive, toolkit and window, so one row's scan leaves nothing behind for
    // the next.
    const MemoryDrive drive = orvinta::testing::InstalledDrive();
    QtToolkit toolkit;
    NoDialog dialog;
    window::OrvintaWindow window(toolkit, window::MakeScanEngine(orvinta::testing::Windows1251()),
                                 drive.Factory(), &dialog);
    ASSERT_TRUE(window.Load(orvinta::testing::Windows1251()));
    auto& form = static_cast<Form1&>(window.form());
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    PictureBox& image1 = form.image1();
    image1.setFocus();
    ASSERT_TRUE(image1.hasFocus());

    QTest::keyClick(&image1, row.key);
    // The letter row stops here; the rows that start a scan go on to check the hidden picture and
    // the end of the scan.
    ASSERT_EQ(window.scanning(), row.starts);
    if (!row.starts) continue;
    EXPECT_TRUE(image1.isHidden());
    while (window.scanning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(dialog.shown, 2);
    // The picture is back with the focus: Enter starts the next scan.
    EXPECT_FALSE(image1.isHidden());
    EXPECT_TRUE(image1.hasFocus());
  }
}

}  // namespace
}  // namespace orvinta::qt
