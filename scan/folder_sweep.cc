/*
 * Walks one folder's listing, fetching each entry and running the name checks on it. When any
 * check fires, the user is asked about every finding before one deletion decision is made for the
 * file.
 */
#include "scan/folder_sweep.h"

#include <string>
#include <vector>

#include "scan/name_heuristics.h"
#include "scan/name_signatures.h"

namespace orvinta {
namespace {

// Signatures first, then heuristics; the file stays in place until all are answered.
void CheckFile(RunContext& run, Sweep sweep, FileRecord& record) {
  FileObject& file = *record.file;
  const std::vector<PromptText> found =
      SignaturePrompts(sweep, record.listing_name, file.name, file.size);
  const std::vector<PromptText> suspicious =
      HeuristicPrompts(sweep, record.listing_name, file.name, file.size);
  if (found.empty() && suspicious.empty()) return;
  run.fs().Pin(file);
  // Counting down marks only the final prompt as the last for this file: with two found and one
  // suspicious, left goes from 3, and the flags are false, false, true.
  std::size_t left = found.size() + suspicious.size();
  for (const PromptText& prompt : found)
    run.Prompt(PromptKind::kFound, prompt.text, prompt.threat, prompt.shown_path, --left == 0);
  for (const PromptText& prompt : suspicious)
    run.Prompt(PromptKind::kSuspicious, prompt.text, prompt.threat, prompt.shown_path,
               --left == 0);
  run.DecideDeletion(file);
}

}  // namespace

void RunFolderSweep(RunContext& run, const SweepPaths& paths) {
  if (!run.FolderToCheck(paths.exists_path)) return;
  Result<std::vector<std::u16string>> names = run.fs().ListFiles(paths.listing_folder);
  if (!names) {
    run.CannotCheck(paths.exists_path, names.error());
    return;
  }
  for (const std::u16string& name : *names) {
    // Every listed name is taken and the figures are refreshed, even when its fetch failed and it
    // gets no check.
    FileRecord record = run.TakeListedFile(paths.record_prefix, name);
    if (record.file) CheckFile(run, paths.sweep, record);
    run.RefreshFigures();
  }
}

}  // namespace orvinta
