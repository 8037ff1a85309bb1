// The window program over a Form1 of no toolkit: the form keeps what it is told, boxes are
// recorded and answered No (or OK), and the scan's calls wait in a queue that PumpUntil
// runs. The program's logic is tested here without any display, on every build.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/window/queued_window_thread.h"
#include "tests/window/test_view.h"

namespace orvinta::window::testing {

class HeadlessForm : public FormView {
 public:
  explicit HeadlessForm(FormEvents events) : events(std::move(events)) {}
  void SetField(Field field, std::u16string_view text) override {
    fields[static_cast<std::size_t>(field)] = text;
  }
  void SetStartPictureVisible(bool visible) override { start_visible = visible; }
  void Show() override { ++shows; }

  FormEvents events;
  std::array<std::u16string, kFieldCount> fields;
  bool start_visible = true;
  int shows = 0;
};

class HeadlessView : public Toolkit, public TestView {
 public:
  // A box the toolkit's own dialog showed.
  struct Box {
    std::u16string text;
    DialogButtons buttons;
  };

  std::unique_ptr<FormView> MakeForm(FormEvents events) override;
  std::unique_ptr<MessageDialog> MakeDialog(FormView* form) override;
  std::unique_ptr<WindowThread> MakeWindowThread() override;
  int RunEventLoop() override;
  void End(int status) override { ended = status; }
  bool HasTerminal() const override { return terminal; }

  Toolkit& toolkit() override { return *this; }
  std::u16string FieldText(Field field) override;
  bool StartPictureShown() override { return form_->start_visible; }
  bool EverShown() override { return form_->shows > 0; }
  void ClickStart() override { form_->events.start_clicked(); }
  void Close() override { form_->events.closing(); }
  void PumpUntil(const std::function<bool()>& done) override;

  std::vector<Box> boxes;
  bool terminal = false;  // whether the program may also write to standard error

 private:
  HeadlessForm* form_ = nullptr;          // the form made last
  QueuedWindowThread* thread_ = nullptr;  // the window thread made last
};

}  // namespace orvinta::window::testing
