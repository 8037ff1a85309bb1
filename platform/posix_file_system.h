// The file services over drives mapped onto host folders, for Linux and other POSIX hosts.
//
// This is the only code that knows host paths. Each service object is one scan: folder
// contents are read once and kept, so listing a folder of 100,000 files and then fetching
// every one of them by full path costs one pass over the folder. What the service deletes
// it forgets at once; what others change on the disk during the scan it may not see, but a
// delete always checks the disk itself before it removes anything.
//
//   DriveMap drives;
//   drives.Map(u'C', "/home/owner/.wine/drive_c");
//   FileSystemFactory factory = PosixFileSystemFactory(drives);
//
// With a move folder (PosixMoveFolder::Open), its services can Move files into it.
#pragma once

#include <memory>

#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace orvinta {

class PosixMoveFolder;

FileSystemFactory PosixFileSystemFactory(DriveMap drives,
                                         std::shared_ptr<PosixMoveFolder> move_folder = nullptr);

}  // namespace orvinta
