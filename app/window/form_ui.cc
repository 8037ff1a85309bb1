#include "app/window/form_ui.h"

#include "app/common/visible_text.h"
#include "platform/utf8.h"
#include "scan/texts.h"

namespace orvinta::window {
namespace {

std::u16string Visible(std::u16string_view text) { return Utf16FromUtf8(VisibleText(text)); }

// The folder a kept file's host path lies in.
std::string_view FolderOf(std::string_view kept) {
  const std::size_t slash = kept.find_last_of("/\\");
  return slash == std::string_view::npos ? kept : kept.substr(0, slash);
}

// What the status line and the final message add after their own text once a file has been
// moved: the folder goes between the two pieces.
constexpr std::u16string_view kMovedStatus[] = {u" — перенесено в ", u""};
constexpr std::u16string_view kMovedMessage[] = {
    u"\nФайлы, на которые ответили «Да», перенесены в папку ", u"."};

}  // namespace

bool FormUi::Ask(PromptKind, std::u16string_view text) {
  return dialog_.Show(Visible(text), DialogButtons::kYesNoExclamation, texts::kTitle) ==
         DialogAnswer::kYes;
}

void FormUi::Tell(MessageKind kind, std::u16string_view text) {
  std::u16string shown = Visible(text);
  // The report at the end of a scan.
  if (kind == MessageKind::kInformation && !moved_folder_.empty())
    shown += std::u16string(kMovedMessage[0]) + moved_folder_ + std::u16string(kMovedMessage[1]);
  if (kind == MessageKind::kInformation && !left_to_do_.empty()) shown += u"\n\n" + left_to_do_;
  dialog_.Show(shown, ButtonsOf(kind), texts::kTitle);
}

void FormUi::SetField(Field field, std::u16string_view text) {
  if (field != Field::kStatus) {
    form_.SetField(field, text);
    return;
  }
  status_ = text;
  ShowStatus();
}

void FormUi::SetStartPictureVisible(bool visible) {
  // A scan starts: what an earlier one moved or left is no longer its news.
  if (!visible) {
    moved_folder_.clear();
    left_to_do_.clear();
  }
  form_.SetStartPictureVisible(visible);
}

void FormUi::DeletionTried(std::u16string_view, const DeletionOutcome& outcome) {
  // A running program's image moved is kept too, though it is still on the disk.
  if (outcome.moved_to.empty()) return;
  moved_folder_ = Utf16FromUtf8(EscapeControls(FolderOf(outcome.moved_to)));
  ShowStatus();
}

void FormUi::ScanLeaves(const LeftToDo& left) {
  left_to_do_ = DescribeLeftToDo(WithVisiblePaths(left));
}

void FormUi::ShowStatus() {
  if (moved_folder_.empty() || status_.empty()) {
    form_.SetField(Field::kStatus, status_);
    return;
  }
  form_.SetField(Field::kStatus, status_ + std::u16string(kMovedStatus[0]) + moved_folder_ +
                                     std::u16string(kMovedStatus[1]));
}

}  // namespace orvinta::window
