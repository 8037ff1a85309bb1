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
// again before the file's name goes. A running program's image, which the system deletes only
// once nothing runs it, is set aside instead (see win32_set_aside.h): renamed through the
// checked handle into a folder of the program's own on its volume, and deleted at the next
// restart.
//
//   DriveMap drives;
//   drives.Map(u'C', L"E:\\");
//   FileSystemFactory factory = Win32FileSystemFactory(drives);
#pragma once

#include <memory>

#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/win32_set_aside.h"

namespace orvinta {

class Win32MoveFolder;

// With `move_folder`, Move keeps files there (see win32_move_folder.h); without, it refuses.
// SetAside hands the names it sets aside to `delete_at_restart` (tests give one of their own).
FileSystemFactory Win32FileSystemFactory(DriveMap drives,
                                         std::shared_ptr<Win32MoveFolder> move_folder = nullptr,
                                         RestartDeletion delete_at_restart = DeleteAtRestart);

// The machine's own drive letters, each mapped onto its root ("C:\").
DriveMap MachineDriveMap();

}  // namespace orvinta
