/*
 * Builds QMessageBoxes from the engine's button codes by finding the code's row in a style table,
 * and shows them modally, turning the pressed button back into a DialogAnswer. MakeMessageBox only
 * sets a box up; Show owns it for one exec and drops it afterwards.
 */
#include "app/window/message_box.h"

#include "app/window/qt_text.h"

namespace orvinta::window {

namespace {

// One row per button code the engine uses.
struct BoxStyle {
  DialogButtons code;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton default_button;
};

// clang-format off
constexpr BoxStyle kBoxStyles[] = {
    {DialogButtons::kOkExclamation, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
    {DialogButtons::kYesNoExclamation, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Yes},
    {DialogButtons::kOkInformation, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
};
// clang-format on

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(std::u16string_view text, DialogButtons buttons,
                                            std::u16string_view title, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(ToQString(title));
  box->setText(ToQString(text));
  // Plain text, so a message holding markup-like characters, such as a file name, is shown exactly
  // as written.
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  // A code with no row in the table leaves the box with Qt's default icon and buttons.
  for (const BoxStyle& style : kBoxStyles) {
    if (style.code != buttons) continue;
    box->setIcon(style.icon);
    box->setStandardButtons(style.buttons);
    box->setDefaultButton(style.default_button);
    // Escape and the close button mean No on a prompt: nothing is deleted without a Yes.
    box->setEscapeButton(style.buttons.testFlag(QMessageBox::No) ? QMessageBox::No
                                                                 : QMessageBox::Ok);
  }
  return box;
}

DialogAnswer QtMessageDialog::Show(std::u16string_view text, DialogButtons buttons,
                                   std::u16string_view title) {
  std::unique_ptr<QMessageBox> box = MakeMessageBox(text, buttons, title, parent_);
  const int pressed = box->exec();
  if (pressed == QMessageBox::Yes) return DialogAnswer::kYes;
  if (pressed == QMessageBox::No) return DialogAnswer::kNo;
  // Any other result of exec counts as No on a Yes/No box, so a box dismissed without a button
  // never agrees to anything; every other box answers OK.
  return buttons == DialogButtons::kYesNoExclamation ? DialogAnswer::kNo : DialogAnswer::kOk;
}

}  // namespace orvinta::window
