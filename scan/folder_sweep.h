// One FolderSweep of a ScanRun: every file of one fixed Windows folder goes through the
// folder's name signatures and name heuristics, its deletion decision and the refresh of the
// four figures.
//
// A folder that does not exist, cannot be listed or holds no files changes nothing and
// refreshes nothing. A listed file that can no longer be fetched counts as checked and gets
// no prompt. Nothing is deleted without a Yes as the last answer for that file.
#pragma once

#include "scan/run_context.h"
#include "scan/sweep_paths.h"

namespace orvinta {

// Sweeps the folder of `paths`.
void RunFolderSweep(RunContext& run, const SweepPaths& paths);

}  // namespace orvinta
