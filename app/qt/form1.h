// Form1 as Qt draws it: the controls of form1_layout.h at their places, the fields the
// engine writes, and the start picture Image1.
//
// The class only shows things and reports two events (a click on Image1, the window being
// closed); what they set off lives in the window program (app/window/orvinta_window.h).
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

#include "app/window/form_view.h"
#include "scan/scan_ui.h"

namespace orvinta::qt {

// The start picture: a picture that reports a click of the left button, and that a keyboard
// user reaches with Tab (a focus frame shows it has the focus) and presses with Enter or Space.
class PictureBox : public QLabel {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
};

class Form1 : public QWidget, public window::FormView {
  Q_OBJECT
 public:
  explicit Form1(window::FormEvents events = {}, QWidget* parent = nullptr);

  void SetField(Field field, std::u16string_view text) override;
  void SetStartPictureVisible(bool visible) override;
  void Show() override { show(); }

  // The label that shows `field`.
  QLabel& label(Field field) const;
  PictureBox& image1() const { return *image1_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  window::FormEvents events_;
  PictureBox* image1_ = nullptr;
  // The labels the engine writes, by the value of Field.
  std::array<QLabel*, kFieldCount> labels_{};
};

// The status line's font: 8.25 point bold, the classic dialog face where the system has it and
// the closest sans-serif face otherwise. The window's other labels use the same family.
QFont ClassicFont(bool bold);

// The icon of the program, also shown as Image2.
QPixmap IconArtwork();
// The 113 x 38 start button of Image1.
QPixmap StartButtonArtwork();

}  // namespace orvinta::qt
