// The window's MessageDialog: modal QMessageBoxes over Form1 with the button codes the
// engine uses (48 OK with the exclamation icon, 52 Yes/No with the exclamation icon and Yes
// the default, 64 OK with the information icon).
#pragma once

#include <QMessageBox>
#include <memory>

#include "app/common/message_dialog.h"

namespace orvinta::window {

// The box for one message, set up but not shown. Closing a Yes/No box without a button
// answers No.
std::unique_ptr<QMessageBox> MakeMessageBox(std::u16string_view text, DialogButtons buttons,
                                            std::u16string_view title, QWidget* parent);

class QtMessageDialog : public MessageDialog {
 public:
  explicit QtMessageDialog(QWidget* parent) : parent_(parent) {}
  DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                    std::u16string_view title) override;

 private:
  QWidget* parent_;
};

}  // namespace orvinta::window
