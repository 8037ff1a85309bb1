// Form1, the program's one window: the controls of form1_layout.h at their places, the
// figures and status line the engine writes, and the start picture Image1.
//
// The class only shows things and reports two events (a click on Image1, the window being
// closed); what they set off lives in OrvintaWindow. It never runs a scan itself.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

#include "scan/scan_ui.h"

namespace orvinta::window {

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

class Form1 : public QWidget {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);

  void SetLabel(Label label, const QString& text);
  void SetImage1Visible(bool visible);

  QLabel& label(Label label) const;
  PictureBox& image1() const { return *image1_; }

 signals:
  void image1Clicked();
  // The user closed the window; the program ends once the window is gone.
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  PictureBox* image1_ = nullptr;
  // The labels the engine writes, by the value of Label.
  std::array<QLabel*, kLabelCount> labels_{};
};

// The status line's font: 8.25 point bold, the classic dialog face where the system has it and
// the closest sans-serif face otherwise. The window's other labels use the same family.
QFont ClassicFont(bool bold);

// The icon of the program, also shown as Image2.
QPixmap IconArtwork();
// The 113 x 38 start button of Image1.
QPixmap StartButtonArtwork();

}  // namespace orvinta::window
