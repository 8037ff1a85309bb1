// The ProfileName of a run: the name of one user-profile folder under
// "C:\Documents and Settings", which the script sweep and the database pass build paths with.
//
// The last subfolder in listing order that is neither "All Users" nor "Local Settings" wins.
// Entries but no such folder give the empty text; no entry at all (or no such folder to list)
// leaves the whole prefix "C:\Documents and Settings\".
#pragma once

#include <span>
#include <string>

#include "scan/run_context.h"

namespace orvinta {

// From the listing's entries, full paths in listing order.
std::u16string ProfileNameOf(std::span<const std::u16string> entries);

// Lists "C:\Documents and Settings" and answers the ProfileName. A folder there that cannot
// be listed is named among the run's places not checked.
std::u16string FindProfileName(RunContext& run);

}  // namespace orvinta
