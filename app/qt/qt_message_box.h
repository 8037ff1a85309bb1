// The window's MessageDialog: modal boxes over Form1 with the button codes the engine uses
// (48 OK with the exclamation icon, 52 Yes/No with the exclamation icon and Yes the default,
// 64 OK with the information icon).
//
// A box shows its whole text whatever its length: the text is laid out in lines no wider
// than the screen allows (app/window/text_lines.h), and a text too tall for the screen scrolls
// inside the box while the buttons stay in sight. The user reads the path before answering.
#pragma once

#include <QDialog>
#include <QStyle>
#include <QTextEdit>
#include <memory>
#include <vector>

#include "app/common/message_dialog.h"
#include "app/window/text_lines.h"

class QPushButton;

namespace orvinta::qt {

// The text of a box in the lines BreakIntoLines (text_lines.h) gives, one block per line. It can be
// selected, and whatever is copied from it is the box's text exactly, with no line breaks of its
// own.
class BoxText : public QTextEdit {
  Q_OBJECT
 public:
  BoxText(QString text, QWidget* parent);

  // Lays the text out again in lines at most `max_width` wide; answers the widest line.
  qreal LayOut(qreal max_width);

  const QString& text() const { return text_; }
  const std::vector<window::TextLine>& lines() const { return lines_; }
  // The selected part of the text, or the whole text when nothing is selected.
  QString CopiedText() const;
  // Puts CopiedText() on the clipboard.
  void CopyText() const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The place in text_ of a place in the laid-out document.
  qsizetype TextPosition(int document_position) const;

  QString text_;
  std::vector<window::TextLine> lines_;
};

class OrvintaMessageBox : public QDialog {
  Q_OBJECT
 public:
  OrvintaMessageBox(std::u16string_view text, DialogButtons buttons, std::u16string_view title,
                    QWidget* parent);

  // Waits for the user: Yes, No or OK. Closing the box or Escape answers No on a Yes/No box,
  // so nothing is deleted without a Yes.
  DialogAnswer Answer();

  // The button that gives `answer`, or null when the box has none.
  QPushButton* button(DialogAnswer answer) const;
  QPushButton* defaultButton() const;
  // The answer when the box is closed without a button.
  DialogAnswer escapeAnswer() const { return escape_answer_; }
  bool warning() const { return warning_; }
  BoxText& textView() const { return *text_; }

  void reject() override;
  // Shown over Form1 while the form is on screen, else centred on the screen.
  void setVisible(bool visible) override;

 protected:
  // A letter answers a Yes/No box (letter_answers.h), with Alt or without.
  void keyPressEvent(QKeyEvent* event) override;
  // A window manager that offers to minimise or maximise the box anyway is undone at once: a
  // minimised box would hide the whole program, with nothing to bring it back.
  void changeEvent(QEvent* event) override;

 private:
  // Sizes the text to the screen: as wide as its widest line up to a comfortable measure,
  // never wider or taller than the screen's free area, scrolling when the text is taller.
  void FitToScreen();
  QPixmap IconPicture(QStyle::StandardPixmap which) const;

  BoxText* text_ = nullptr;
  std::vector<std::pair<DialogAnswer, QPushButton*>> buttons_;
  DialogButtons code_;
  DialogAnswer escape_answer_ = DialogAnswer::kOk;
  bool warning_ = false;
};

// The box for one message, set up but not shown.
std::unique_ptr<OrvintaMessageBox> MakeMessageBox(std::u16string_view text, DialogButtons buttons,
                                                  std::u16string_view title, QWidget* parent);

class QtMessageDialog : public MessageDialog {
 public:
  explicit QtMessageDialog(QWidget* parent) : parent_(parent) {}
  DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                    std::u16string_view title) override;

 private:
  QWidget* parent_;
};

}  // namespace orvinta::qt
