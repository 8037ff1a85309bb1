// orvinta-scan --list DIR and --restore DIR [NAME...]: what a move folder holds, and putting
// files back from it. Neither scans. Both open the folder with the checks of --move (outside
// every mapped drive, its own manifest, no link followed), and settle first what a move that
// died left there.
//
// --list writes one line per file moved in (readable, or a "moved" JSON event): its Windows
// path, size, threat, when it was moved, and whether and when it was put back; for a running
// program's image, which stayed on the disk, also where it was set aside and whether it goes
// at the restart (the move's copy is put back all the same, before the restart or after it).
// --restore puts back every file not yet put back, or only those whose Windows path (in any letter
// case) or SHA-256 is named, and reports each ("restore" events). A line of the manifest that
// cannot be read is named and skipped by both.
//
// Exit status: 0, or 1 when a file could not be put back, or is back but the manifest could
// not say so, or a name matched nothing; 2 when the folder or the drives cannot serve (a
// StartFailure); a report that cannot be written throws ReportBroken, and a stop signal
// ScanStopped, as in a scan.
#pragma once

#include <expected>
#include <ostream>

#include "app/common/drive_options.h"
#include "app/common/start_failure.h"
#include "app/console/console_options.h"

namespace orvinta {

std::expected<int, StartFailure> ListMoveFolder(const ConsoleOptions& options,
                                                const WineEnvironment& env, std::ostream& out);

std::expected<int, StartFailure> RestoreFromMoveFolder(const ConsoleOptions& options,
                                                       const WineEnvironment& env,
                                                       std::ostream& out);

}  // namespace orvinta
