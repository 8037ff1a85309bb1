/*
 * Builds the Qt pieces the window program asks for, and runs and ends QApplication's event loop.
 */
#include "app/qt/qt_toolkit.h"

#include <QApplication>

#include "app/qt/form1.h"
#include "app/qt/qt_message_box.h"
#include "app/qt/qt_window_thread.h"

namespace orvinta::qt {

std::unique_ptr<window::FormView> QtToolkit::MakeForm(window::FormEvents events) {
  return std::make_unique<Form1>(std::move(events));
}

std::unique_ptr<MessageDialog> QtToolkit::MakeDialog(window::FormView* form) {
  // The form passed in is taken to be a Form1, which becomes the parent of the boxes.
  return std::make_unique<QtMessageDialog>(static_cast<Form1*>(form));
}

std::unique_ptr<window::WindowThread> QtToolkit::MakeWindowThread() {
  return std::make_unique<QtWindowThread>();
}

int QtToolkit::RunEventLoop() { return QApplication::exec(); }

void QtToolkit::End(int status) { QApplication::exit(status); }

}  // namespace orvinta::qt
