#include "scan/known_folder_check.h"

#include <vector>

#include "scan/texts.h"

namespace orvinta {
namespace {

// A file the listing showed, as it was fetched for the count.
struct ListedFile {
  std::u16string path;
  Result<FileObject> file;
};

std::u16string FolderPrompt(const KnownFolder& entry, std::size_t file_count) {
  std::u16string text(entry.path);
  text += u' ';
  text += kFolderFound;
  text += u"  ";
  text += entry.threat;
  text += kFilesInFolder;
  text += Digits(file_count);
  text += kMalware;
  text += texts::kDeleteQuestion;
  return text;
}

// Deletes, with force off, the files the listing showed and then the folder if nothing else
// is in it. Answers true when every listed file went.
bool DeleteListedFiles(RunContext& run, const FolderObject& folder,
                       const Result<std::vector<ListedFile>>& listed, FailedDeletions& left) {
  if (!listed) {
    left.Add(folder.path, listed.error());
    return false;
  }
  bool all_gone = true;
  for (const ListedFile& entry : *listed) {
    if (!entry.file) {
      left.Add(entry.path, entry.file.error());
      all_gone = false;
      continue;
    }
    if (Result<void> removed = run.TryRemove(*entry.file); !removed) {
      left.Add(entry.path, removed.error());
      all_gone = false;
    }
  }
  return all_gone;
}

void CheckFolder(RunContext& run, const KnownFolder& entry) {
  FileSystemService& fs = run.fs();
  if (!fs.FolderExists(entry.path)) return;
  Result<FolderObject> folder = fs.GetFolder(entry.path);
  if (!folder) return;  // gone again since the test: nothing to report

  // A folder that cannot be listed is still a finding; its count is what could be listed.
  Result<std::vector<ListedFile>> listed = [&]() -> Result<std::vector<ListedFile>> {
    Result<std::vector<std::u16string>> names = fs.ListFiles(entry.path);
    if (!names) return std::unexpected(std::move(names.error()));
    std::vector<ListedFile> files;
    files.reserve(names->size());
    for (const std::u16string& name : *names) {
      ++run.counters().checked;
      std::u16string path(entry.path);
      path += u'\\';
      path += name;
      Result<FileObject> file = fs.GetFile(path);
      files.push_back({std::move(path), std::move(file)});
    }
    return files;
  }();

  run.BeginItem();
  run.Prompt(PromptKind::kFound, FolderPrompt(entry, listed ? listed->size() : 0));
  if (run.item_answer() != ItemAnswer::kYes) return;

  FailedDeletions left;
  if (DeleteListedFiles(run, *folder, listed, left)) {
    ++run.counters().deleted;
    // Only an empty folder is removed; one that still holds hidden files or subfolders stays,
    // which is no failure: everything the user was told about is gone.
    Result<void> removed = fs.RemoveFolder(*folder);
    const bool left_standing = !removed && removed.error().code == ErrorCode::kNotEmpty;
    if (!left_standing) {
      run.ui().DeletionTried(entry.path, removed ? nullptr : &removed.error());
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
