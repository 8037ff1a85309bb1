#include "scan/folder_sweep.h"

#include <string>
#include <vector>

#include "scan/file_record.h"
#include "scan/name_heuristics.h"
#include "scan/name_signatures.h"

namespace orvinta {

void RunFolderSweep(RunContext& run, const SweepPaths& paths) {
  if (!run.fs().FolderExists(paths.exists_path)) return;
  Result<std::vector<std::u16string>> names = run.fs().ListFiles(paths.listing_folder);
  if (!names) return;
  for (const std::u16string& name : *names) {
    ++run.counters().checked;
    run.BeginItem();
    if (Result<FileRecord> record = MakeFileRecord(run.fs(), paths.record_prefix, name)) {
      const FileObject& file = record->file;
      // Signatures first, then heuristics; the file stays in place until all are answered.
      for (const std::u16string& text :
           SignaturePrompts(paths.sweep, record->listing_name, file.name, file.size)) {
        run.Prompt(PromptKind::kFound, text);
      }
      for (const std::u16string& text :
           HeuristicPrompts(paths.sweep, record->listing_name, file.name, file.size)) {
        run.Prompt(PromptKind::kSuspicious, text);
      }
      run.DecideDeletion(file);
    }
    run.RefreshFigures();
  }
}

}  // namespace orvinta
