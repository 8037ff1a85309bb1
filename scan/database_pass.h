// The DatabasePass: the last pass of a ScanRun, over the records of bd1.orv.
//
// bd1.orv is read anew at every run and walked once. Every record counts in `records`;
// each record whose file exists and is at least minSize bytes is put to the user as a
// found prompt, and its file is deleted only after a Yes. The checked figure shows
// checked + records after every record; a non-empty text without records shows it once, at
// its end, and an empty text leaves it alone. A database that has gone or cannot be read since start-up is
// reported in one OK message, and the pass is skipped.
#pragma once

#include "platform/code_page.h"
#include "scan/run_context.h"

namespace orvinta {

// Walks bd1.orv, decoded through `code_page`.
void RunDatabasePass(RunContext& run, const CodePage& code_page);

}  // namespace orvinta
