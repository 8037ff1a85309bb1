#include "scan/known_folder_check.h"

#include <vector>

#include "scan/failed_deletions.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

std::u16string FolderPrompt(const KnownFolder& entry, std::size_t file_count) {
  std::u16string text(entry.path);
  text += u' ';
  text += kFolderFound;
  text += u"  ";
  text += entry.threat;
  text += kFilesInFolder;
  text += ToDigits(file_count);
  text += kMalware;
  text += texts::kDeleteQuestion;
  return text;
}

// How far a Yes for a folder got with the files its listing showed.
enum class Cleared {
  kAllGone,     // every file went
  kAllLeft,     // every file left its place, some only for the next restart
  kSomeStayed,  // some are still there
};

// Deletes, with force off, the files the listing showed; each that stays is added to `left`.
Cleared DeleteListedFiles(RunContext& run, const FolderObject& folder,
                          const Result<std::vector<FileRecord>>& listed, FailedDeletions& left) {
  if (!listed) {
    left.Add(folder.path, listed.error());
    return Cleared::kSomeStayed;
  }
  Cleared cleared = Cleared::kAllGone;
  for (const FileRecord& record : *listed) {
    if (!record.file) {
      left.Add(record.path, record.file.error());
      cleared = Cleared::kSomeStayed;
      continue;
    }
    Result<bool> removed = run.TryRemove(*record.file);
    if (!removed) {
      left.Add(record.path, removed.error());
      cleared = Cleared::kSomeStayed;
    } else if (!*removed && cleared == Cleared::kAllGone) {
      cleared = Cleared::kAllLeft;
    }
  }
  return cleared;
}

// The files the folder's listing shows, each counted as checked and fetched.
Result<std::vector<FileRecord>> TakeFolderFiles(RunContext& run, std::u16string_view folder) {
  Result<std::vector<std::u16string>> names = run.fs().ListFiles(folder);
  if (!names) return std::unexpected(std::move(names.error()));
  const std::u16string prefix = std::u16string(folder) + u'\\';
  std::vector<FileRecord> files;
  files.reserve(names->size());
  for (const std::u16string& name : *names) files.push_back(run.TakeListedFile(prefix, name));
  return files;
}

void CheckFolder(RunContext& run, const KnownFolder& entry) {
  FileSystemService& fs = run.fs();
  if (!run.FolderToCheck(entry.path)) return;
  Result<FolderObject> folder = fs.GetFolder(entry.path);
  if (!folder) return;  // gone again since the test: nothing to report

  // A folder that cannot be listed is still a finding; its count is what could be listed,
  // and the run names it among the places it could not check.
  Result<std::vector<FileRecord>> listed = TakeFolderFiles(run, entry.path);
  if (!listed) run.CannotCheck(entry.path, listed.error());

  // The folder is the item: one prompt, one decision for all its files, each held as it was
  // fetched while the user is asked.
  if (listed)
    for (FileRecord& record : *listed)
      if (record.file) fs.Pin(*record.file);
  run.BeginItem();
  run.Prompt(PromptKind::kFound, FolderPrompt(entry, listed ? listed->size() : 0), entry.threat,
             entry.path);
  if (run.item_answer() != ItemAnswer::kYes) return;

  FailedDeletions left;
  const Cleared cleared = DeleteListedFiles(run, *folder, listed, left);
  // The folder counts as deleted when all its files are gone; it goes when they have all left
  // it, those of running programs to go at the restart.
  if (cleared == Cleared::kAllGone) run.CountDeletion();
  if (cleared != Cleared::kSomeStayed) {
    // Only an empty folder is removed; one that still holds hidden files or subfolders stays,
    // which is no failure: everything the user was told about has left it.
    Result<void> removed = fs.RemoveFolder(*folder);
    const bool left_standing = !removed && removed.error().code == ErrorCode::kNotEmpty;
    if (!left_standing) {
      run.ui().DeletionTried(entry.path, {.error = removed ? nullptr : &removed.error()});
      if (!removed) left.Add(entry.path, removed.error());
    }
  }
  left.Report(run.ui());
}

}  // namespace

void RunKnownFolderCheck(RunContext& run) {
  for (const KnownFolder& entry : kKnownFolderTable) CheckFolder(run, entry);
}

}  // namespace orvinta
