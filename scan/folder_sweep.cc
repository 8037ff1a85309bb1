#include "scan/folder_sweep.h"

#include <string>
#include <vector>

#include "scan/file_record.h"
#include "scan/name_heuristics.h"
#include "scan/name_signatures.h"

namespace orvinta {

void FolderSweep(RunContext& run, const SweepFolder& folder) {
  if (!run.fs().FolderExists(folder.exists_path)) return;
  Result<std::vector<std::u16string>> names = run.fs().ListFiles(folder.listing_folder);
  if (!names) return;
  for (const std::u16string& name : *names) {
    ++run.counters().checked;
    run.BeginItem();
    if (Result<FileRecord> record = MakeFileRecord(run.fs(), folder.record_prefix, name)) {
      const FileObject& file = record->file;
      // Signatures first, then heuristics; the file stays in place until all are answered.
      for (const std::u16string& text :
           SignaturePrompts(folder.sweep, record->listing_name, file.name, file.size)) {
        run.Prompt(PromptKind::kFound, text);
      }
      for (const std::u16string& text :
           HeuristicPrompts(folder.sweep, record->listing_name, file.name, file.size)) {
        run.Prompt(PromptKind::kSuspicious, text);
      }
      run.DecideDeletion(file);
    }
    run.RefreshFigures();
  }
}

}  // namespace orvinta
