// The file services of the host this program is built for: the POSIX services over folders
// on Linux, the Win32 services on Windows. The front ends make their scans' services here.
#pragma once

#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace orvinta {

FileSystemFactory HostFileSystemFactory(DriveMap drives);

}  // namespace orvinta
