/*
 * Carries one item at a time from TakeListedFile, TakeRecord or BeginItem, which clear its state,
 * through Prompt, where each answer replaces the last, to DecideDeletion, which acts on a final
 * Yes through TryRemove. TryRemove either moves or removes the file. A file in use is set aside
 * for the restart and kept in left_to_do_; a failure is sent to the UI and, when a program holds
 * the file, kept as well. Unreadable places gather in unchecked_, and the counters reach the
 * window through ShowChecked and RefreshFigures.
 */
#include "scan/run_context.h"

#include <utility>

#include "platform/utf8.h"
#include "platform/windows_path.h"
#include "scan/failed_deletions.h"

namespace orvinta {

FileRecord RunContext::TakeListedFile(std::u16string_view prefix,
                                      std::u16string_view listing_name) {
  // Counted before the fetch, so a file that vanished since the listing still counts as checked.
  ++counters_.checked;
  BeginItem();
  std::u16string path(prefix);
  path += listing_name;
  // The FileRecord keeps the Result even when it failed; the caller must check it before using the
  // file.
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
  // Asked only after a no, to tell an absent folder (not reported) from an unreadable one
  // (reported).
  Result<FolderObject> folder = fs_.GetFolder(path);
  if (!folder && folder.error().code != ErrorCode::kNotFound) CannotCheck(path, folder.error());
  return false;
}

void RunContext::TakeRecord() {
  ++counters_.records;
  BeginItem();
}

void RunContext::Prompt(PromptKind kind, std::u16string_view text, std::u16string_view threat,
                        std::u16string_view shown_path, bool last) {
  // Told before Ask, so the port knows this answer will not be the one that decides.
  if (!last) ui_.AnotherQuestionFollows();
  // Every prompt overwrites the answer; only the last prompt of the item counts.
  answer_ = ui_.Ask(kind, text) ? ItemAnswer::kYes : ItemAnswer::kNo;
  prompt_.assign(text);
  // Kept so that a move after a Yes can record the last prompt's text and threat.
  threat_.assign(threat);
  // A question may show a path with a separator twice ("C:\\x.js"); wherever else the file
  // is named it is the Windows path that names, in the question's letter case.
  const std::optional<WindowsPath> shown = ParseWindowsPath(shown_path);
  // When the path does not parse, it is kept exactly as the question showed it.
  shown_ = shown ? JoinWindowsPath(*shown) : std::u16string(shown_path);
  // Counted whatever the answer; every kind other than kFound counts as suspicious.
  if (kind == PromptKind::kFound) {
    ++counters_.found;
  } else {
    ++counters_.suspicious;
  }
}

bool RunContext::DecideDeletion(const FileObject& file) {
  // Both kNone and kNo keep the file.
  if (answer_ != ItemAnswer::kYes) return false;
  Result<bool> removed = TryRemove(file, shown_);
  if (!removed) {
    FailedDeletions failed;
    // A fresh list for each failure, so the failure is reported at once; the path falls back to
    // the file's own when no prompt set shown_.
    failed.Add(shown_.empty() ? file.path : shown_, removed.error());
    failed.Report(ui_);
    return false;
  }
  // False without an error means the file was set aside for the restart, so it is not counted as
  // deleted.
  if (!*removed) return false;
  ++counters_.deleted;
  return true;
}

Result<bool> RunContext::TryRemove(const FileObject& file, std::u16string_view shown_path) {
  const std::u16string_view shown = shown_path.empty() ? std::u16string_view(file.path) : shown_path;
  if (disposal_ == Disposal::kMove) {
    // Uses the threat_ and prompt_ of the current item's last Prompt; after BeginItem these are
    // empty.
    Result<MovedFile> moved = fs_.Move(file, {threat_, prompt_, shown});
    // The copy is already in the move folder; only the image stays, so stored_path is passed on as
    // moved_to.
    if (moved && moved->in_use)
      return SetAsideDone(file.path, shown, moved->in_use->why, moved->in_use->set_aside,
                          moved->stored_path);
    DeletionOutcome outcome{.shown_path = shown};
    if (moved) {
      outcome.moved_to = moved->stored_path;
    } else {
      outcome.error = &moved.error();
    }
    ui_.DeletionTried(file.path, outcome);
    if (!moved) {
      // Must come before the error is moved into the return value, which empties it.
      NoteStays(shown, moved.error());
      return std::unexpected(std::move(moved.error()));
    }
    return true;
  }
  Result<void> removed = fs_.Remove(file);
  // Only kInUse is set aside; kHeldOpen and every other error are reported and fall to NoteStays.
  if (!removed && removed.error().code == ErrorCode::kInUse)
    return SetAside(file, shown, std::move(removed.error()));
  ui_.DeletionTried(file.path, {.shown_path = shown, .error = removed ? nullptr : &removed.error()});
  if (!removed) {
    NoteStays(shown, removed.error());
    return std::unexpected(std::move(removed.error()));
  }
  return true;
}

Result<bool> RunContext::SetAside(const FileObject& file, std::u16string_view shown,
                                  Error in_use) {
  Result<SetAsideFile> aside = fs_.SetAside(file);
  if (!aside) {
    Error stays = StaysInUse(std::move(in_use), std::move(aside.error()));
    ui_.DeletionTried(file.path, {.shown_path = shown, .error = &stays});
    NoteStays(shown, stays);
    return std::unexpected(std::move(stays));
  }
  // Nothing was moved, so moved_to is empty.
  return SetAsideDone(file.path, shown, in_use, *aside, {});
}

bool RunContext::SetAsideDone(std::u16string_view path, std::u16string_view shown,
                              const Error& in_use, const SetAsideFile& aside,
                              std::string_view moved_to) {
  const Error* not_at_restart = aside.not_at_restart ? &*aside.not_at_restart : nullptr;
  ui_.DeletionTried(path, {.shown_path = shown,
                           .error = &in_use,
                           .moved_to = moved_to,
                           .set_aside_to = aside.path,
                           .not_at_restart = not_at_restart});
  // No error means the system will delete the file at the restart.
  if (not_at_restart == nullptr) {
    left_to_do_.at_restart.emplace_back(shown);
    return false;
  }
  // The set-aside path is UTF-8; it is converted for the list and the warning.
  const std::u16string now_at = Utf16FromUtf8(aside.path);
  left_to_do_.after_restart.push_back({std::u16string(shown), now_at});
  // Said at once, unlike the other cases, which wait for the end.
  ui_.Tell(MessageKind::kWarning, NotAtRestartMessage(shown, now_at, *not_at_restart));
  return false;
}

void RunContext::NoteStays(std::u16string_view path, const Error& error) {
  if (error.code == ErrorCode::kInUse || error.code == ErrorCode::kHeldOpen)
    left_to_do_.in_use.emplace_back(path);
}

void RunContext::ShowChecked() {
  // For example, 120 listed files and 30 records show "150".
  ui_.SetField(Field::kChecked, ToDigits(counters_.checked + counters_.records));
}

void RunContext::RefreshFigures() {
  ui_.SetField(Field::kSuspicious, ToDigits(counters_.suspicious));
  ShowChecked();
  ui_.SetField(Field::kDeleted, ToDigits(counters_.deleted));
  ui_.SetField(Field::kFound, ToDigits(counters_.found));
}

}  // namespace orvinta
