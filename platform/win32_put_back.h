// Putting a file kept in a move folder back on its drive, on Windows: what the manifest keeps
// of a file beside its content, where it goes, and how it is written there without ever
// replacing anything.
//
// The place is reached from the drive's folder one name at a time, by the names the manifest
// kept (the system finds them in any letter case, as the drive would), a folder missing
// altogether is made, and no reparse point is passed through. The place itself must be free.
// A name Windows would not take as it stands (one holding ":", which would name a stream of
// another file, any other character Windows forbids in names, or dots and spaces alone) is no
// place at all: names reach the system's calls only as a WindowsCallName (call_name.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/move_folder.h"
#include "platform/move_manifest.h"
#include "platform/win32_file_copy.h"

namespace orvinta {

// What the manifest keeps of a file the handle facts describe: its last-write time, and its
// DOS attributes as user.DOSATTRIB ("0x21") with the mode a POSIX host would give them
// (0444 read-only, else 0644).
KeptMetadata MetadataOf(const HandleFacts& facts);

struct PutBackPlace {
  std::wstring folder;  // long path of the folder the file goes in
  std::wstring name;    // its name there
  std::string path;     // the host path of that folder below the drive's
};

// The free place for the file at `host_path` ("windows/system32/help.hta") below the drive
// folder `drive_root` (long form, no final separator), its folders made where missing.
Result<PutBackPlace> FreePlace(const std::wstring& drive_root, std::string_view host_path);

// Whether the place of `host_path`, reached without passing a reparse point, holds the file
// `record` keeps as a restore gives it back: a plain file with its read-only, hidden and
// system attributes, size and content. The file is back already.
bool HoldsAlready(const std::wstring& drive_root, std::string_view host_path,
                  const MoveRecord& record);

// Writes the content of `stored` at `place` with `metadata` (where given: last-write time and
// DOS attributes; from a POSIX host's line, read-only is the mode's missing write bits),
// flushed to the disk and checked against `sha256` before the name appears; fails with
// kNotEmpty when the name was taken meanwhile. The file is written under a temporary name
// that `steps` journals first.
Result<void> PutInPlace(const PutBackPlace& place, void* stored, std::string_view sha256,
                        const std::optional<KeptMetadata>& metadata, const PutSteps& steps);

// What lies at `host_path` below the drive folder `drive_root` (see MoveFolder::Examine).
PlaceNow ExaminePlace(const std::wstring& drive_root, std::string_view host_path, bool digest);

// Removes the file `name` (a temporary name) from the folder at the host path `folder` below
// the drive folder `drive_root`, passing no reparse point; nothing when it is not there.
void RemoveTemporaryAt(const std::wstring& drive_root, std::string_view folder,
                       std::string_view name);

}  // namespace orvinta
