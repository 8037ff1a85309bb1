// The window's message boxes: buttons, icons and answers by button code, and a text of any
// length shown whole on the screen and copied exactly.
#include "app/qt/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include "app/qt/form1.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_toolkit.h"
#include "app/window/orvinta_window.h"
#include "platform/testing/memory_file_system.h"
#include "scan/texts.h"
#include "tests/support/installed_drive.h"

namespace orvinta::qt {
namespace {

// One row per button code the engine uses: the captions, in order, the default first.
struct BoxCase {
  DialogButtons code;
  bool warning;
  std::vector<std::pair<DialogAnswer, QString>> buttons;
  DialogAnswer escape_answer;
};

// clang-format off
const BoxCase kBoxCases[] = {
    {DialogButtons::kOkExclamation, true, {{DialogAnswer::kOk, QStringLiteral("OK")}}, DialogAnswer::kOk},
    {DialogButtons::kYesNoExclamation, true, {{DialogAnswer::kYes, QStringLiteral(u"&Да")}, {DialogAnswer::kNo, QStringLiteral(u"&Нет")}}, DialogAnswer::kNo},
    {DialogButtons::kOkInformation, false, {{DialogAnswer::kOk, QStringLiteral("OK")}}, DialogAnswer::kOk},
};
// clang-format on

TEST(MessageBoxTest, ButtonCodesGiveTheirIconsRussianButtonsAndDefaults) {
  for (const BoxCase& row : kBoxCases) {
    SCOPED_TRACE(static_cast<int>(row.code));
    const std::u16string text = u"C:\\x.exe  возможно   W.1. Удалить?";
    std::unique_ptr<OrvintaMessageBox> box = MakeMessageBox(text, row.code, texts::kTitle, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvinta AntiVirus"));
    EXPECT_EQ(box->textView().text(), ToQString(text));
    EXPECT_EQ(box->warning(), row.warning);
    EXPECT_EQ(box->findChildren<QPushButton*>().size(), static_cast<qsizetype>(row.buttons.size()));
    for (const auto& [answer, caption] : row.buttons) {
      ASSERT_NE(box->button(answer), nullptr);
      EXPECT_EQ(box->button(answer)->text(), caption);
    }
    EXPECT_EQ(box->defaultButton(), box->button(row.buttons.front().first));
    EXPECT_EQ(box->escapeAnswer(), row.escape_answer);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    // The program's icon is on every box, also on one without a parent window.
    EXPECT_FALSE(box->windowIcon().isNull());
    // The window manager is told the box's own buttons, which are neither minimise nor
    // maximise (without CustomizeWindowHint it would offer every one).
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testAnyFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  }
}

// Keys pressed on a shown box, and the answer they give.
struct KeyCase {
  const char* name;
  DialogButtons code;
  Qt::Key key;
  DialogAnswer answer;
};
// clang-format off
constexpr KeyCase kKeyCases[] = {
    {"Enter on a prompt is Yes", DialogButtons::kYesNoExclamation, Qt::Key_Return, DialogAnswer::kYes},
    {"Space on a prompt is Yes", DialogButtons::kYesNoExclamation, Qt::Key_Space, DialogAnswer::kYes},
    {"Escape on a prompt is No", DialogButtons::kYesNoExclamation, Qt::Key_Escape, DialogAnswer::kNo},
    {"Enter on a message is OK", DialogButtons::kOkInformation, Qt::Key_Return, DialogAnswer::kOk},
    {"Escape on a warning is OK", DialogButtons::kOkExclamation, Qt::Key_Escape, DialogAnswer::kOk},
};
// clang-format on

TEST(MessageBoxTest, TheDefaultButtonHasTheFocusAndKeysAnswer) {
  for (const KeyCase& row : kKeyCases) {
    SCOPED_TRACE(row.name);
    auto box = MakeMessageBox(u"C:\\x.exe. Удалить?", row.code, texts::kTitle, nullptr);
    box->show();
    QApplication::processEvents();
    EXPECT_EQ(box->focusWidget(), box->defaultButton());
    QTest::keyClick(box->focusWidget(), row.key);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), static_cast<int>(row.answer));
  }
}

// A box minimised or maximised by the window manager anyway comes back as it was at once.
TEST(MessageBoxTest, ABoxNeitherStaysMinimisedNorMaximised) {
  for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
    SCOPED_TRACE(state);
    auto box = MakeMessageBox(u"C:\\x.exe. Удалить?", DialogButtons::kYesNoExclamation,
                              texts::kTitle, nullptr);
    box->show();
    QApplication::processEvents();
    const QSize size = box->size();
    box->setWindowState(state);
    QTest::qWaitFor([&] { return box->windowState() == Qt::WindowNoState; }, 1000);
    EXPECT_EQ(box->windowState(), Qt::WindowNoState);
    EXPECT_EQ(box->size(), size);
    EXPECT_TRUE(box->isVisible());
  }
}

// Letters typed on a shown box, with Alt or without, and the answer they give; none leaves
// the box open.
struct LetterCase {
  const char* name;
  DialogButtons code;
  char16_t letter;
  int key;
  Qt::KeyboardModifiers modifiers;
  std::optional<DialogAnswer> answer;
};
// clang-format off
const LetterCase kLetterCases[] = {
    {"д", DialogButtons::kYesNoExclamation, u'д', 0x414, Qt::NoModifier, DialogAnswer::kYes},
    {"Shift+Д", DialogButtons::kYesNoExclamation, u'Д', 0x414, Qt::ShiftModifier, DialogAnswer::kYes},
    {"н", DialogButtons::kYesNoExclamation, u'н', 0x41d, Qt::NoModifier, DialogAnswer::kNo},
    {"Alt+н", DialogButtons::kYesNoExclamation, u'н', 0x41d, Qt::AltModifier, DialogAnswer::kNo},
    {"Alt+Д without text", DialogButtons::kYesNoExclamation, 0, 0x414, Qt::AltModifier, DialogAnswer::kYes},
    {"y", DialogButtons::kYesNoExclamation, u'y', Qt::Key_Y, Qt::NoModifier, DialogAnswer::kYes},
    {"Alt+n", DialogButtons::kYesNoExclamation, u'n', Qt::Key_N, Qt::AltModifier, DialogAnswer::kNo},
    {"N", DialogButtons::kYesNoExclamation, u'N', Qt::Key_N, Qt::ShiftModifier, DialogAnswer::kNo},
    {"Ctrl+y", DialogButtons::kYesNoExclamation, u'y', Qt::Key_Y, Qt::ControlModifier, std::nullopt},
    {"x", DialogButtons::kYesNoExclamation, u'x', Qt::Key_X, Qt::NoModifier, std::nullopt},
    {"y on a message", DialogButtons::kOkInformation, u'y', Qt::Key_Y, Qt::NoModifier, std::nullopt},
};
// clang-format on

TEST(MessageBoxTest, TheUnderlinedLettersAndYAndNAnswerAPrompt) {
  auto prompt = MakeMessageBox(u"C:\\x.exe. Удалить?", DialogButtons::kYesNoExclamation,
                               texts::kTitle, nullptr);
  // Д and Н are underlined, and Alt with them is the buttons' own shortcut.
  EXPECT_EQ(QKeySequence::mnemonic(prompt->button(DialogAnswer::kYes)->text()),
            QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(0x414))));
  EXPECT_EQ(QKeySequence::mnemonic(prompt->button(DialogAnswer::kNo)->text()),
            QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(0x41d))));
  for (const LetterCase& row : kLetterCases) {
    SCOPED_TRACE(row.name);
    auto box = MakeMessageBox(u"C:\\x.exe. Удалить?", row.code, texts::kTitle, nullptr);
    box->show();
    QApplication::processEvents();
    const QString text = row.letter != 0 ? QString(QChar(row.letter)) : QString();
    QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, text);
    QApplication::sendEvent(box->focusWidget(), &press);
    // Alt with an underlined letter is the button's shortcut, which presses it a moment later.
    QTest::qWaitFor([&] { return !box->isVisible(); }, row.answer ? 2000 : 300);
    EXPECT_EQ(box->isVisible(), !row.answer.has_value());
    if (row.answer) EXPECT_EQ(box->result(), static_cast<int>(*row.answer));
  }
}

QString LongPath(QString start, qsizetype length) {
  QString path = std::move(start);
  while (path.size() < length) path += QStringLiteral("abcdefghij");
  path.truncate(length);
  return path;
}

// Paths without a single space, of a thousand characters and more.
struct LongTextCase {
  const char* name;
  QString path;
  bool scrolls;
};

const LongTextCase kLongTexts[] = {
    {"one name of a thousand characters", LongPath(QStringLiteral("C:\\"), 1000), false},
    {"a deep path of a thousand characters",
     LongPath(QStringLiteral("C:\\Documents_and_Settings\\Owner\\Local_Settings\\Temp\\"
                             "abcdefghij\\abcdefghij\\"),
              1000),
     false},
    {"a path far taller than any screen", LongPath(QStringLiteral("C:\\"), 60000), true},
};

// The box's text as the lines on screen hold it, with nothing between them.
QString ShownText(const BoxText& view) {
  QString shown;
  for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
    shown += block.text();
  }
  return shown;
}

TEST(MessageBoxTest, ALongPathPromptFitsTheScreenAndShowsItsWholeText) {
  for (const LongTextCase& row : kLongTexts) {
    SCOPED_TRACE(row.name);
    const QString text = row.path + QStringLiteral(u"  возможно   Trojan.Win32.Agent.a. Удалить?");
    auto box = MakeMessageBox(text.toStdU16String(), DialogButtons::kYesNoExclamation,
                              texts::kTitle, nullptr);
    box->show();
    QApplication::processEvents();
    const QRect free = box->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(box->geometry()))
        << box->geometry().width() << "x" << box->geometry().height();
    for (DialogAnswer answer : {DialogAnswer::kYes, DialogAnswer::kNo}) {
      QPushButton* button = box->button(answer);
      EXPECT_TRUE(free.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    }

    BoxText& view = box->textView();
    EXPECT_EQ(ShownText(view), text);
    ASSERT_GT(view.lines().size(), 2u);
    // No line runs past the edge: each is one line on screen, no wider than the text's place.
    const int room = view.viewport()->width();
    int widest = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
      ASSERT_EQ(block.layout()->lineCount(), 1);
      const int width = static_cast<int>(std::ceil(block.layout()->lineAt(0).naturalTextWidth()));
      EXPECT_LE(width, room) << block.blockNumber();
      widest = std::max(widest, width);
    }
    // The lines are filled: the widest reaches close to the edge, so no long line hides.
    EXPECT_GE(widest, room * 9 / 10);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    // A text taller than the screen scrolls inside the box; one that fits does not.
    EXPECT_EQ(view.verticalScrollBar()->maximum() > 0, row.scrolls);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
  }
}

// A text taller than the screen is read to its end from the keyboard, with the focus on the
// default button as the box opens.
TEST(MessageBoxTest, TheKeyboardScrollsATallText) {
  const QString text =
      LongPath(QStringLiteral("C:\\"), 60000) + QStringLiteral(u"  возможно   W.1. Удалить?");
  auto box = MakeMessageBox(text.toStdU16String(), DialogButtons::kYesNoExclamation, texts::kTitle,
                            nullptr);
  box->show();
  QApplication::processEvents();
  QScrollBar& bar = *box->textView().verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0);
  QWidget* focus = box->focusWidget();
  ASSERT_EQ(focus, box->defaultButton());
  struct Step {
    Qt::Key key;
    std::function<bool(int before, int after)> moved;
  };
  const Step steps[] = {
      {Qt::Key_Down, [](int before, int after) { return after > before; }},
      {Qt::Key_PageDown,
       [&](int before, int after) { return after >= before + bar.pageStep() - 1; }},
      {Qt::Key_Up, [](int before, int after) { return after < before; }},
      {Qt::Key_End, [&](int, int after) { return after == bar.maximum(); }},
      {Qt::Key_PageUp, [&](int before, int after) { return after < before; }},
      {Qt::Key_Home, [](int, int after) { return after == 0; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    const int before = bar.value();
    QTest::keyClick(box->focusWidget(), step.key);
    EXPECT_TRUE(step.moved(before, bar.value())) << before << " -> " << bar.value();
    EXPECT_TRUE(box->isVisible());
  }
}

// A box with no window on screen to open over (the start-up check's, before Form1 is shown)
// is centred on the screen.
TEST(MessageBoxTest, ABoxOverAHiddenWindowIsCentredOnTheScreen) {
  Form1 form;
  form.move(0, 0);
  auto box = MakeMessageBox(u"Нарушение целостности программы!", DialogButtons::kOkExclamation,
                            texts::kTitle, &form);
  box->show();
  QApplication::processEvents();
  const QPoint centre = box->screen()->availableGeometry().center();
  EXPECT_LE((box->geometry().center() - centre).manhattanLength(), 4)
      << box->geometry().center().x() << "," << box->geometry().center().y();
}

TEST(MessageBoxTest, CopyingGivesTheExactTextWithoutTheLineBreaks) {
  const QString path = LongPath(QStringLiteral("C:\\WINDOWS\\"), 400);
  const QString text =
      path + QStringLiteral(u"  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?");
  auto box = MakeMessageBox(text.toStdU16String(), DialogButtons::kYesNoExclamation, texts::kTitle,
                            nullptr);
  box->show();
  QApplication::processEvents();
  BoxText& view = box->textView();
  ASSERT_GT(view.lines().size(), 3u);

  // Ctrl+C on the focused button with nothing selected copies the whole text.
  QApplication::clipboard()->clear();
  QTest::keySequence(box->focusWidget(), QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), text);

  // A selection from inside the first line to inside the third copies that part, unbroken.
  QTextCursor cursor(view.document());
  cursor.setPosition(view.document()->findBlockByNumber(0).position() + 5);
  cursor.setPosition(view.document()->findBlockByNumber(2).position() + 3, QTextCursor::KeepAnchor);
  view.setTextCursor(cursor);
  const qsizetype end = view.lines()[2].start + 3;
  EXPECT_EQ(view.CopiedText(), text.sliced(5, end - 5));
  view.setFocus();
  QApplication::clipboard()->clear();
  QTest::keySequence(&view, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), text.sliced(5, end - 5));

  view.selectAll();
  EXPECT_EQ(view.CopiedText(), text);
}

TEST(MessageBoxTest, TheMenuOverTheTextCopiesItInRussian) {
  const QString text = QStringLiteral(u"C:\\x.exe  возможно   W.1. Удалить?");
  auto box = MakeMessageBox(text.toStdU16String(), DialogButtons::kYesNoExclamation, texts::kTitle,
                            nullptr);
  box->show();
  QApplication::processEvents();
  QStringList entries;
  // The menu waits for the user; the timer reads it and picks its entry.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) entries << action->text();
    menu->actions().value(0)->trigger();
    menu->close();
  });
  QApplication::clipboard()->clear();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
  QApplication::sendEvent(box->textView().viewport(), &event);
  EXPECT_EQ(entries, QStringList{QStringLiteral(u"Копировать")});
  EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST(MessageBoxTest, AShortMessageIsOneLineInANarrowBox) {
  auto box =
      MakeMessageBox(texts::kScanFinished, DialogButtons::kOkInformation, texts::kTitle, nullptr);
  box->show();
  QApplication::processEvents();
  ASSERT_EQ(box->textView().lines().size(), 1u);
  EXPECT_EQ(box->textView().document()->blockCount(), 1);
  EXPECT_LT(box->width(), box->screen()->availableGeometry().width() / 2);
}

// Reads each box of ours that opens while it lives, as shown, and answers it as `answer` says.
class BoxReader {
 public:
  explicit BoxReader(std::function<DialogAnswer(OrvintaMessageBox&)> answer)
      : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<OrvintaMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box == last_) return;
      last_ = box;
      texts.push_back(ShownText(box->textView()));
      box->done(static_cast<int>(answer_(*box)));
    });
    timer_.start(10);
  }
  std::vector<QString> texts;

 private:
  std::function<DialogAnswer(OrvintaMessageBox&)> answer_;
  QTimer timer_;
  OrvintaMessageBox* last_ = nullptr;
};

DialogAnswer NoOrOk(OrvintaMessageBox& box) {
  return box.button(DialogAnswer::kNo) != nullptr ? DialogAnswer::kNo : DialogAnswer::kOk;
}

// A scan asks in the window's own boxes; a name that would turn the text around or hold a
// control character shows each escaped there, and copying gives the text as shown.
TEST(MessageBoxTest, AScanShowsANamesDirectionMarksEscapedInItsBoxes) {
  MemoryDrive drive = orvinta::testing::InstalledDrive();
  drive.AddFile(u"C:\\photo\u202Egpj.vbs", "InternetExplorer.App");
  QtToolkit toolkit;
  window::OrvintaWindow window(toolkit, window::MakeScanEngine(orvinta::testing::Windows1251()),
                               drive.Factory());
  ASSERT_TRUE(window.Load(orvinta::testing::Windows1251()));
  QString copied;
  BoxReader reader([&](OrvintaMessageBox& box) {
    if (box.textView().text().contains(QStringLiteral("photo")))
      copied = box.textView().CopiedText();
    return NoOrOk(box);
  });
  ASSERT_TRUE(window.StartScan());
  while (window.scanning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_EQ(reader.texts.size(), 3u);
  EXPECT_EQ(reader.texts[1], QStringLiteral(u"C:\\\\photo\\u202egpj.vbs Эвристический анализатор: "
                                            u"возможно VBS_Malware. Удалить?"));
  EXPECT_EQ(copied, reader.texts[1]);
  EXPECT_TRUE(drive.Contains(u"C:\\photo\u202Egpj.vbs"));
}

}  // namespace
}  // namespace orvinta::qt
