// The file services of the host this program is built for: the POSIX services over folders
// on Linux, the Win32 services on Windows. The front ends make their scans' services here.
#pragma once

#include <filesystem>

#include "platform/drive_map.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/move_folder.h"
#include "platform/move_folder_refusal.h"

namespace orvinta {

FileSystemFactory HostFileSystemFactory(DriveMap drives);

// The same services with the move folder `move_folder` for Move, made when missing (see
// posix_move_folder.h and win32_move_folder.h). Refused, with the reason, when the folder
// cannot serve.
MoveFolderResult<FileSystemFactory> HostFileSystemFactory(
    DriveMap drives, const std::filesystem::path& move_folder);

// An existing move folder, to look into and put files back from onto `drives`, with the
// same checks as for a move. Refused as above, and when the folder does not exist.
MoveFolderResult<std::shared_ptr<MoveFolder>> OpenMoveFolder(const std::filesystem::path& folder,
                                                             const DriveMap& drives);

}  // namespace orvinta
