// One ScanRun: everything a click on the start picture sets off, from hiding Image1 to the
// final message. Passes run in their fixed order; every finding goes to the user through
// the ScanUi, and nothing is deleted without a Yes.
#pragma once

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "scan/disposal.h"
#include "scan/scan_ui.h"

namespace orvinta {

// Runs one whole scan. `make_fs` gives the file service the run keeps until it ends; the
// code page decodes bd1.orv; `disposal` says what a Yes does with a file (with kMove, the
// service must have a move folder). Returns when the final message has been answered.
void RunScan(const FileSystemFactory& make_fs, ScanUi& ui, const CodePage& code_page,
             Disposal disposal = Disposal::kDelete);

}  // namespace orvinta
