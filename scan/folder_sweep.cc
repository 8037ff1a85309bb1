#include "scan/folder_sweep.h"

#include <string>
#include <vector>

#include "scan/name_heuristics.h"
#include "scan/name_signatures.h"

namespace orvinta {
namespace {

// Signatures first, then heuristics; the file stays in place until all are answered.
void CheckFile(RunContext& run, Sweep sweep, const FileRecord& record) {
  const FileObject& file = *record.file;
  for (const std::u16string& text :
       SignaturePrompts(sweep, record.listing_name, file.name, file.size)) {
    run.Prompt(PromptKind::kFound, text);
  }
  for (const std::u16string& text :
       HeuristicPrompts(sweep, record.listing_name, file.name, file.size)) {
    run.Prompt(PromptKind::kSuspicious, text);
  }
  run.DecideDeletion(file);
}

}  // namespace

void RunFolderSweep(RunContext& run, const SweepPaths& paths) {
  if (!run.fs().FolderExists(paths.exists_path)) return;
  Result<std::vector<std::u16string>> names = run.fs().ListFiles(paths.listing_folder);
  if (!names) return;
  for (const std::u16string& name : *names) {
    const FileRecord record = run.TakeListedFile(paths.record_prefix, name);
    if (record.file) CheckFile(run, paths.sweep, record);
    run.RefreshFigures();
  }
}

}  // namespace orvinta
