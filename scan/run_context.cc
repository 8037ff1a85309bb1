#include "scan/run_context.h"

#include "scan/failed_deletions.h"

namespace orvinta {

FileRecord RunContext::TakeListedFile(std::u16string_view prefix,
                                      std::u16string_view listing_name) {
  ++counters_.checked;
  BeginItem();
  std::u16string path(prefix);
  path += listing_name;
  Result<FileObject> file = fs_.GetFile(path);
  // Gone since the listing, or no longer a file: nothing is left to check.
  if (!file && file.error().code != ErrorCode::kNotFound &&
      file.error().code != ErrorCode::kNotAFile)
    CannotCheck(path, file.error());
  return FileRecord{std::u16string(listing_name), std::move(path), std::move(file)};
}

void RunContext::CannotCheck(std::u16string_view path, const Error& error) {
  unchecked_.Add(path, error);
}

bool RunContext::FolderToCheck(std::u16string_view path) {
  if (fs_.FolderExists(path)) return true;
  Result<FolderObject> folder = fs_.GetFolder(path);
  if (!folder && folder.error().code != ErrorCode::kNotFound) CannotCheck(path, folder.error());
  return false;
}

void RunContext::TakeRecord() {
  ++counters_.records;
  BeginItem();
}

void RunContext::Prompt(PromptKind kind, std::u16string_view text, std::u16string_view threat,
                        bool last) {
  if (!last) ui_.AnotherQuestionFollows();
  answer_ = ui_.Ask(kind, text) ? ItemAnswer::kYes : ItemAnswer::kNo;
  prompt_.assign(text);
  threat_.assign(threat);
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
  if (disposal_ == Disposal::kMove) {
    Result<MovedFile> moved = fs_.Move(file, {threat_, prompt_});
    ui_.DeletionTried(file.path, moved ? nullptr : &moved.error(),
                      moved ? std::string_view(moved->stored_path) : std::string_view());
    if (!moved) return std::unexpected(std::move(moved.error()));
    return {};
  }
  Result<void> removed = fs_.Remove(file);
  ui_.DeletionTried(file.path, removed ? nullptr : &removed.error(), {});
  return removed;
}

void RunContext::ShowChecked() {
  ui_.SetField(Field::kChecked, ToDigits(counters_.checked + counters_.records));
}

void RunContext::RefreshFigures() {
  ui_.SetField(Field::kSuspicious, ToDigits(counters_.suspicious));
  ShowChecked();
  ui_.SetField(Field::kDeleted, ToDigits(counters_.deleted));
  ui_.SetField(Field::kFound, ToDigits(counters_.found));
}

}  // namespace orvinta
