// The file services over Windows drives for a native Windows build: each drive letter of the
// scan stands for a host folder (the machine's own drive root, or any folder, so that an XP
// disk attached as E: is scanned as C:).
//
// This is the only code that knows host paths. As on POSIX hosts, each service object is one
// scan: every folder is read once, in bulk, and kept, and what the service deletes it forgets
// at once. A delete always checks the disk itself first: the file is opened again by its
// path without following a reparse point, must still be the very file fetched (volume
// serial, file id, change time) inside the drive, and must not be read-only. A move makes the
// same checks, keeps a copy in the move folder (see win32_move_folder.h), and makes them
// again before the file's name goes.
//
//   DriveMap drives;
//   drives.Map(u'C', L"E:\\");
//   FileSystemFactory factory = Win32FileSystemFactory(drives);
#pragma once

#include <memory>

#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace orvinta {

class Win32MoveFolder;

// With `move_folder`, Move keeps files there (see win32_move_folder.h); without, it refuses.
FileSystemFactory Win32FileSystemFactory(DriveMap drives,
                                         std::shared_ptr<Win32MoveFolder> move_folder = nullptr);

// The machine's own drive letters, each mapped onto its root ("C:\").
DriveMap MachineDriveMap();

}  // namespace orvinta
