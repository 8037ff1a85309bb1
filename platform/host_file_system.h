// The file services of the host this program is built for: the POSIX services over folders
// on Linux, the Win32 services on Windows. The front ends make their scans' services here.
#pragma once

#include <filesystem>

#include "platform/drive_map.h"
#include "platform/error.h"
#include "platform/file_system.h"

namespace orvinta {

FileSystemFactory HostFileSystemFactory(DriveMap drives);

// The same services with the move folder `move_folder` for Move, made when missing (see
// host_move_folder.h). Fails when the folder cannot serve, with a detail that follows
// "cannot move files into <folder>: "; the Windows build keeps no move folder.
Result<FileSystemFactory> HostFileSystemFactory(DriveMap drives,
                                                const std::filesystem::path& move_folder);

}  // namespace orvinta
