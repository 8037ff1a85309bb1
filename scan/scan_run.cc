/*
 * Runs one whole scan in a fixed order. StartRun readies the window and finds the profile name,
 * which later passes read from the shared RunContext. The passes then run with a PassStarted
 * before each: one folder sweep per kSweepPaths entry, the known-folder check, the script sweep
 * and the database pass. EndRun then writes the final counts, reports what went unchecked, and
 * shows the closing message.
 */
#include "scan/scan_run.h"

#include <memory>

#include "scan/database_pass.h"
#include "scan/folder_sweep.h"
#include "scan/known_folder_check.h"
#include "scan/profile_name.h"
#include "scan/run_context.h"
#include "scan/script_sweep.h"
#include "scan/sweep_paths.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

void StartRun(RunContext& run) {
  run.ui().SetStartPictureVisible(false);
  run.ui().SetField(Field::kStatus, texts::kStatusScanning);
  // The counters start at 0 with the context; the figures keep the last run's texts until
  // the first refresh.
  run.set_profile_name(FindProfileName(run));
}

void EndRun(RunContext& run) {
  ScanUi& ui = run.ui();
  const ScanCounters& counters = run.counters();
  // The checked figure keeps its last refresh.
  ui.SetField(Field::kDeleted, ToDigits(counters.deleted));
  ui.SetField(Field::kFound, ToDigits(counters.found));
  ui.SetField(Field::kSuspicious, ToDigits(counters.suspicious));
  ui.SetField(Field::kStatus, texts::kStatusDone);
  run.ReportUnchecked();
  // The ScanUi contract calls ScanLeaves only when something is left, and before the final
  // message.
  if (!run.left_to_do().empty()) ui.ScanLeaves(run.left_to_do());
  ui.Tell(MessageKind::kInformation, texts::kScanFinished);
  ui.SetStartPictureVisible(true);
}

}  // namespace

void RunScan(const FileSystemFactory& make_fs, ScanUi& ui, const CodePage& code_page,
             Disposal disposal) {
  std::unique_ptr<FileSystemService> fs = make_fs();
  // `fs` is declared first so it is destroyed after `run`, which holds a reference to it.
  RunContext run(*fs, ui, disposal);
  StartRun(run);

  for (const SweepPaths& paths : kSweepPaths) {
    ui.PassStarted(ScanPass::kFolderSweep);
    RunFolderSweep(run, paths);
  }
  ui.PassStarted(ScanPass::kKnownFolderCheck);
  RunKnownFolderCheck(run);
  ui.PassStarted(ScanPass::kScriptSweep);
  RunScriptSweep(run);
  ui.PassStarted(ScanPass::kDatabasePass);
  RunDatabasePass(run, code_page);

  EndRun(run);
}

}  // namespace orvinta
