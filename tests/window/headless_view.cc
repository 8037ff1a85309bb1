/*
 * Implements the toolkit that has no display. MakeForm and MakeWindowThread keep non-owning
 * pointers to the last form and thread they hand out, and the view's accessors and PumpUntil use
 * those pointers, so MakeForm must run before FieldText, ClickStart or Close. Each dialog records
 * into `boxes`.
 */
#include "tests/window/headless_view.h"

namespace orvinta::window::testing {

namespace {

class RecordingDialog : public MessageDialog {
 public:
  explicit RecordingDialog(std::vector<HeadlessView::Box>& boxes) : boxes_(boxes) {}
  DialogAnswer Show(std::u16string_view text, DialogButtons buttons, std::u16string_view) override {
    boxes_.push_back({std::u16string(text), buttons});
    // Yes/No boxes are answered No and every other kind OK, so a scan driven through this view
    // never deletes on a prompt.
    return buttons == DialogButtons::kYesNoExclamation ? DialogAnswer::kNo : DialogAnswer::kOk;
  }

 private:
  std::vector<HeadlessView::Box>& boxes_;
};

}  // namespace

std::unique_ptr<FormView> HeadlessView::MakeForm(FormEvents events) {
  auto form = std::make_unique<HeadlessForm>(std::move(events));
  form_ = form.get();
  return form;
}

std::unique_ptr<MessageDialog> HeadlessView::MakeDialog(FormView*) {
  return std::make_unique<RecordingDialog>(boxes);
}

std::unique_ptr<WindowThread> HeadlessView::MakeWindowThread() {
  auto thread = std::make_unique<QueuedWindowThread>();
  thread_ = thread.get();
  return thread;
}

int HeadlessView::RunEventLoop() {
  PumpUntil([&] { return ended.has_value(); });
  // With no window thread made, PumpUntil returns at once, so this gives -1 unless End has already
  // set `ended`.
  return ended.value_or(-1);
}

std::u16string HeadlessView::FieldText(Field field) {
  return form_->fields[static_cast<std::size_t>(field)];
}

void HeadlessView::PumpUntil(const std::function<bool()>& done) {
  if (thread_ == nullptr) return;
  thread_->RunUntil(done);
}

// The one view of the test program that has no toolkit.
std::vector<ViewKind> WindowViewKinds() {
  return {{"NoToolkit", [] { return std::make_unique<HeadlessView>(); }}};
}

}  // namespace orvinta::window::testing
