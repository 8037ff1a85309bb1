// The check made before the window is first shown: both database files must be in the
// install folder, and the text of bd.orv becomes the database line.
#pragma once

#include <optional>
#include <string>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "scan/scan_ui.h"

namespace orvinta {

// Answers the database line ("Антивирусная база: " and the text of bd.orv) and sets Label7
// to it. When a database is missing or bd.orv cannot be read, shows the one integrity
// warning and answers nothing: the caller ends the program without showing its window.
std::optional<std::u16string> RunStartupCheck(FileSystemService& fs, ScanUi& ui,
                                              const CodePage& code_page);

}  // namespace orvinta
