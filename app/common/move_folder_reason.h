// Why a --move folder cannot serve, in the window's language. The platform words each reason
// in English, followed by the host's own words for a failed call ("it cannot be made: No
// such file or directory"); the window says the reason in Russian and keeps the host's words
// after it.
#pragma once

#include <string>
#include <string_view>

namespace orvinta {

// `detail` (the platform's words for why the folder cannot serve) in Russian: its reason by
// the first row of the table that it starts with, what follows the reason (a drive, a mode,
// the host's words) kept as it is. A reason the table does not know is put after a Russian
// sentence of its own.
std::string MoveFolderReasonInRussian(std::string_view detail);

}  // namespace orvinta
