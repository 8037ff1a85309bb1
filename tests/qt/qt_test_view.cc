// Qt's Form1 as the window program's tests drive it.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>

#include "app/qt/form1.h"
#include "app/qt/qt_toolkit.h"
#include "tests/window/test_view.h"

namespace orvinta::window::testing {
namespace {

using qt::Form1;
using qt::QtToolkit;

class QtTestView : public QtToolkit, public TestView {
 public:
  std::unique_ptr<FormView> MakeForm(FormEvents events) override {
    auto form = QtToolkit::MakeForm(std::move(events));
    form_ = static_cast<Form1*>(form.get());
    shows_.count = 0;
    form_->installEventFilter(&shows_);
    return form;
  }
  void End(int status) override { ended = status; }

  Toolkit& toolkit() override { return *this; }
  // The whole text: a status line too wide for its label shows it whole in its tooltip.
  std::u16string FieldText(Field field) override {
    const QLabel& label = form_->label(field);
    return (label.toolTip().isEmpty() ? label.text() : label.toolTip()).toStdU16String();
  }
  bool StartPictureShown() override { return !form_->image1().isHidden(); }
  bool EverShown() override { return shows_.count > 0; }
  void ClickStart() override { emit form_->image1().clicked(); }
  void Close() override { form_->close(); }
  void PumpUntil(const std::function<bool()>& done) override {
    while (!done())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }

 private:
  // Counts the times the form is shown.
  struct ShowCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) ++count;
      return false;
    }
  };

  Form1* form_ = nullptr;
  ShowCounter shows_;
};

}  // namespace

std::vector<ViewKind> WindowViewKinds() {
  return {{"Qt", [] { return std::make_unique<QtTestView>(); }}};
}

}  // namespace orvinta::window::testing
