// The check made before the window is first shown: both database files must be in the
// install folder, and the text of bd.orv becomes the database line.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "scan/scan_ui.h"

namespace orvinta {

// The most of bd.orv the database line shows: its first bytes, whatever the file's size, so a
// huge or endless file costs no more memory than a short one.
inline constexpr std::size_t kDatabaseLineBytes = 64 * 1024;

// Why the check did not pass, for the front end to tell beside the warning: the databases
// missing (their Windows paths, in the order asked), or else bd.orv found but not read.
struct DatabasesNotRead {
  std::vector<std::u16string_view> missing;
  std::optional<Error> unread;  // the failure that kept bd.orv from being read
};

// Answers the database line ("Антивирусная база: " and the text of bd.orv, at most its first
// kDatabaseLineBytes, nothing added) and shows it in its field. When a database is missing
// or bd.orv cannot be read, shows the one integrity warning and answers why: the caller
// ends the program without showing its window.
std::expected<std::u16string, DatabasesNotRead> RunStartupCheck(FileSystemService& fs, ScanUi& ui,
                                                                const CodePage& code_page);

}  // namespace orvinta
