// Where a file goes on Windows that the system will not delete while a program runs it (its
// image) or maps it: out of its place at once, and off the disk at the next restart.
//
// The file is renamed through a handle that has passed a delete's checks, never by a path,
// to a name of its own (32 hexadecimal digits from the system's random numbers, ".del"; an
// existing name is never replaced) in a folder of the program's own at the root of the file's
// volume (kSetAsideFolder), so nothing starts it again by its old name. That name, and nothing
// else, then goes on the system's list of deletions at the next restart: never the old name,
// which another file could take before the restart. The folder is made with rights for the
// user, SYSTEM and the Administrators only (win32_folder_rights.h); one already there serves
// only when it is a folder, no reparse point, in which nobody else may add, remove or rename
// (on a volume that keeps no rights, FAT, nobody's can be kept, and it serves as it is), and
// it is held without sharing its deletion from the rename until the name is on the list.
// So the name on the list leads to the file that was shown until the restart, unless one of
// those who may change anything anyway changes it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file_system.h"

namespace orvinta {

// The folder's name at the root of each volume.
inline constexpr std::wstring_view kSetAsideFolder = L"Orvinta AV 2007 - удаление при перезагрузке";

// Puts the file at `path` (a long path) on the system's list of deletions at the next restart.
using RestartDeletion = std::function<Result<void>(const std::wstring& path)>;

// The system's own list (MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT): fails with
// kAccessDenied when the user may not add to it (only an administrator may).
Result<void> DeleteAtRestart(const std::wstring& path);

// `file` is open with DELETE access and has passed a delete's checks at `path` (its long path).
// Answers where the file is now, and why it will not go at the restart when `delete_at_restart`
// refused it; fails, with the file left in its place, when it cannot be renamed.
Result<SetAsideFile> SetAsideUntilRestart(void* file, const std::wstring& path,
                                          const RestartDeletion& delete_at_restart);

}  // namespace orvinta
