// Putting a file kept in a move folder back on its drive, on a POSIX host: where it goes
// and how it is written there without ever replacing anything.
//
// The place is reached from the drive's folder one name at a time, by the exact host names
// the manifest kept; where a name is missing, one that differs only in letter case is taken
// as the Windows drive would take it, and a folder missing altogether is made. No link is
// followed on the way. The place itself must be free in every letter case: the Windows
// drive would see any such name as the file's own. Every name reaches the host's calls as a
// PosixCallName: a host path with a name the calls would read otherwise is no place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/call_name.h"
#include "platform/error.h"
#include "platform/move_folder.h"
#include "platform/move_manifest.h"
#include "platform/posix_drive.h"

namespace orvinta {

struct PutBackPlace {
  UniqueFd folder;     // the folder the file goes in
  PosixCallName name;  // its host name there
  std::string path;    // the host path of that folder below the drive's, as walked
};

// The free place for the file at `host_path` ("windows/system32/help.hta") below the drive
// folder `drive_root`, its folders made where missing (mode 0755).
Result<PutBackPlace> FreePlace(int drive_root, std::string_view host_path);

// Whether the place of `host_path`, reached by its exact names without following a link,
// holds the file `record` keeps as a restore gives it back: a plain file with the owner and
// permission bits a restore gives it and the record's size and content. The file is back
// already; the same bytes under another owner or mode are someone else's file.
bool HoldsAlready(int drive_root, std::string_view host_path, const MoveRecord& record);

// Writes the content of `stored` (holes kept) at `place` with `metadata` (where given: its
// permission bits but set-id and sticky, its owner when root restores, its modification time,
// and the extended attributes a drive uses, no other), flushed to the disk, and checks it
// against `sha256` before the name appears; fails with kNotEmpty when the name was taken
// meanwhile. The file is written unnamed where the host can (O_TMPFILE); where it cannot,
// under a temporary name that `steps` journals first.
Result<void> PutInPlace(const PutBackPlace& place, int stored, std::string_view sha256,
                        const std::optional<KeptMetadata>& metadata, const PutSteps& steps);

// What lies at `host_path` below the drive folder `drive_root` (see MoveFolder::Examine).
PlaceNow ExaminePlace(int drive_root, std::string_view host_path, bool digest);

// Removes the plain file `name` (a temporary name) from the folder at the host path `folder`
// below the drive folder `drive_root`, reached without a link; nothing when it is not there.
void RemoveTemporaryAt(int drive_root, std::string_view folder, std::string_view name);

}  // namespace orvinta
