#include "scan/run_context.h"

#include "scan/texts.h"

namespace orvinta {

std::u16string Digits(std::uint64_t value) {
  std::u16string out;
  do {
    out.insert(out.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return out;
}

std::u16string DescribeFailure(const Error& error) {
  switch (error.code) {
    case ErrorCode::kNotFound:
      return u"файл не найден";
    case ErrorCode::kNotAFile:
      return u"это не обычный файл";
    case ErrorCode::kAccessDenied:
      return u"нет доступа";
    case ErrorCode::kReadOnly:
      return u"файл только для чтения";
    case ErrorCode::kChanged:
      return u"файл заменён после проверки";
    case ErrorCode::kNotEmpty:
      return u"папка не пуста";
    case ErrorCode::kDecode:
      return u"текст не удалось прочитать";
    case ErrorCode::kIo:
      break;
  }
  return u"ошибка ввода-вывода";
}

void RunContext::Prompt(PromptKind kind, std::u16string_view text) {
  answer_ = ui_.Ask(kind, text) ? ItemAnswer::kYes : ItemAnswer::kNo;
  if (kind == PromptKind::kFound) {
    ++counters_.found;
  } else {
    ++counters_.suspicious;
  }
}

bool RunContext::DecideDeletion(const FileObject& file) {
  if (answer_ != ItemAnswer::kYes) return false;
  if (Result<void> removed = TryRemove(file); !removed) {
    FailedDeletions failed;
    failed.Add(file.path, removed.error());
    failed.Report(ui_);
    return false;
  }
  ++counters_.deleted;
  return true;
}

Result<void> RunContext::TryRemove(const FileObject& file) {
  Result<void> removed = fs_.Remove(file);
  ui_.DeletionTried(file.path, removed ? nullptr : &removed.error());
  return removed;
}

void FailedDeletions::Add(std::u16string_view what, const Error& error) {
  text_ += text_.empty() ? texts::kDeleteFailed : u"; ";
  text_ += what;
  text_ += u": ";
  text_ += DescribeFailure(error);
}

void FailedDeletions::Report(ScanUi& ui) const {
  if (!text_.empty()) ui.Tell(DialogButtons::kOkExclamation, text_ + u'.');
}

void RunContext::ShowChecked() {
  ui_.SetLabel(Label::kLabel2, Digits(counters_.checked + counters_.records));
}

void RunContext::RefreshFigures() {
  ui_.SetLabel(Label::kLabel14, Digits(counters_.suspicious));
  ShowChecked();
  ui_.SetLabel(Label::kLabel10, Digits(counters_.deleted));
  ui_.SetLabel(Label::kLabel4, Digits(counters_.found));
}

}  // namespace orvinta
