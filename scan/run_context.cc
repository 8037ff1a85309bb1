#include "scan/run_context.h"

#include <utility>

#include "platform/utf8.h"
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
  Result<bool> removed = TryRemove(file);
  if (!removed) {
    FailedDeletions failed;
    failed.Add(file.path, removed.error());
    failed.Report(ui_);
    return false;
  }
  if (!*removed) return false;
  ++counters_.deleted;
  return true;
}

Result<bool> RunContext::TryRemove(const FileObject& file) {
  if (disposal_ == Disposal::kMove) {
    Result<MovedFile> moved = fs_.Move(file, {threat_, prompt_});
    DeletionOutcome outcome;
    if (moved) {
      outcome.moved_to = moved->stored_path;
    } else {
      outcome.error = &moved.error();
    }
    ui_.DeletionTried(file.path, outcome);
    if (!moved) {
      NoteStays(file.path, moved.error());
      return std::unexpected(std::move(moved.error()));
    }
    return true;
  }
  Result<void> removed = fs_.Remove(file);
  if (!removed && removed.error().code == ErrorCode::kInUse)
    return SetAside(file, std::move(removed.error()));
  ui_.DeletionTried(file.path, {.error = removed ? nullptr : &removed.error()});
  if (!removed) {
    NoteStays(file.path, removed.error());
    return std::unexpected(std::move(removed.error()));
  }
  return true;
}

Result<bool> RunContext::SetAside(const FileObject& file, Error in_use) {
  Result<SetAsideFile> aside = fs_.SetAside(file);
  if (!aside) {
    // A check that failed now says best why the file stays (it was replaced, made
    // read-only...); a rename that failed leaves it in use, with what failed in the detail.
    switch (aside.error().code) {
      case ErrorCode::kAccessDenied:
      case ErrorCode::kInUse:
      case ErrorCode::kDecode:
      case ErrorCode::kIo:
        in_use.detail += "; not set aside: " + aside.error().detail;
        break;
      default:
        in_use = std::move(aside.error());
    }
    ui_.DeletionTried(file.path, {.error = &in_use});
    NoteStays(file.path, in_use);
    return std::unexpected(std::move(in_use));
  }
  const Error* not_at_restart = aside->not_at_restart ? &*aside->not_at_restart : nullptr;
  ui_.DeletionTried(
      file.path, {.error = &in_use, .set_aside_to = aside->path, .not_at_restart = not_at_restart});
  if (not_at_restart == nullptr) {
    left_to_do_.at_restart.push_back(file.path);
    return false;
  }
  const std::u16string now_at = Utf16FromUtf8(aside->path);
  left_to_do_.after_restart.push_back({file.path, now_at});
  ui_.Tell(MessageKind::kWarning, NotAtRestartMessage(file.path, now_at, *not_at_restart));
  return false;
}

void RunContext::NoteStays(std::u16string_view path, const Error& error) {
  if (error.code == ErrorCode::kInUse || error.code == ErrorCode::kHeldOpen)
    left_to_do_.in_use.emplace_back(path);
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
