// The in-memory twin of the file services, for fast tests of the engine and the front ends.
//
// A MemoryDrive holds the files and folders of every drive letter; copies of it share the
// same contents, so a test fills one, hands out its Factory() and then looks at what a scan
// left behind. A drive letter holds nothing (is unmapped) until something is added on it.
// Paths resolve exactly as on the host drives (separators, ".", "..", case-insensitive
// lookup with an exact match first) and listings keep the same order and filters.
//
// It can also produce the failures a real disk produces at the worst moment: a file that
// vanishes after its folder is listed, a refused delete, an unreadable file, a file replaced
// between fetch and delete, a folder that cannot be listed or entered, attributes that
// cannot be told; and the shapes a real disk takes: links to folders, files with two names,
// folders moved out of the drive. Files a Yes moves go to a move folder in memory, files
// SetAside takes out of their places to a folder of their own.
//
//   MemoryDrive drive;
//   drive.AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x'))
//       .AddFile(u"C:\\boot.ini", "", kDosHidden | kDosSystem)
//       .AddFolder(u"C:\\Documents and Settings\\Owner");
//   FileSystemFactory factory = drive.Factory();
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_attributes.h"
#include "platform/error.h"
#include "platform/file_system.h"

namespace orvinta {

class MemoryDrive {
 public:
  MemoryDrive();

  // Each Add makes the missing folders above the new entry. The last component of `path` is
  // stored exactly as written; folders on the way are matched exactly, as a case-sensitive
  // host would. Adding over an existing entry of the same kind updates it. A path that is
  // not a full Windows path, or runs through a file, is a fault in the test and aborts.
  MemoryDrive& AddFolder(std::u16string_view path, DosAttributes attributes = 0);
  MemoryDrive& AddFile(std::u16string_view path, std::string content = {},
                       DosAttributes attributes = 0);
  // Something that is neither a file nor a folder: a FIFO, a socket or a device.
  MemoryDrive& AddDevice(std::u16string_view path);
  MemoryDrive& SetAttributes(std::u16string_view path, DosAttributes attributes);
  // A new file written over the old one: new content, new identity.
  MemoryDrive& ReplaceFile(std::u16string_view path, std::string content = {});
  // A link at `path` to the folder `target` (a full path on the same drive), as a symbolic
  // link or a junction would be; followed on every look-up through it.
  MemoryDrive& AddFolderLink(std::u16string_view path, std::u16string_view target);
  // A second name at `path` for the file at `existing`: one file, one identity, two names.
  MemoryDrive& AddHardLink(std::u16string_view path, std::u16string_view existing);
  // Takes the entry out of the drive, as a move to a place outside every mapped folder; it
  // is kept, untouched, for MovedOut to find.
  MemoryDrive& MoveOut(std::u16string_view path);

  // A move folder for the services Factory() makes, shown as `host_path`: Move stores files
  // in it under their digest and records them in its manifest. On the drive's own file
  // system a move takes the file itself; on another one (or for a file with more than one
  // name) it copies it first, where the copy faults below strike.
  MemoryDrive& UseMoveFolder(std::string host_path = "/moved", bool other_file_system = false);
  // A file already in the move folder under `name` (one a Move might also want).
  MemoryDrive& PutInMoveFolder(std::string name, std::string content);

  // Faults. Each one names an entry added before it.
  // The file is gone as soon as a listing of its folder has named it.
  MemoryDrive& VanishAfterListing(std::u16string_view path);
  // Remove (or RemoveFolder) fails with `code` and leaves the entry in place; SetAside fails
  // with it too, but for kInUse, the image of a running program, which SetAside takes out of
  // its place.
  MemoryDrive& RefuseRemove(std::u16string_view path, ErrorCode code = ErrorCode::kAccessDenied);
  // SetAside fails with `code` (the file cannot be renamed) and leaves the file in place.
  MemoryDrive& RefuseSetAside(std::u16string_view path, ErrorCode code = ErrorCode::kAccessDenied);
  // Files SetAside takes out of their places will not go at the next restart, for `code`
  // (kAccessDenied: the user may not have that done).
  MemoryDrive& RefuseRestartDeletions(ErrorCode code = ErrorCode::kAccessDenied);
  // ReadAll and OpenRead fail with `code`.
  MemoryDrive& RefuseRead(std::u16string_view path, ErrorCode code = ErrorCode::kAccessDenied);
  // Right after the next GetFile of this file it is replaced by another one, so a Remove of
  // the fetched object is refused as changed.
  MemoryDrive& ReplaceAfterFetch(std::u16string_view path);
  // The folder cannot be listed (ListFiles, ListFolders fail with `code`), but answers
  // exact names, as a folder that may be passed through but not read; any other name in
  // it fails with `code` too, since it can be neither found nor ruled out.
  MemoryDrive& RefuseListing(std::u16string_view path, ErrorCode code = ErrorCode::kAccessDenied);
  // Nothing in the folder can be looked up or listed: every path through it fails with `code`.
  MemoryDrive& RefuseLookups(std::u16string_view path, ErrorCode code = ErrorCode::kAccessDenied);
  // The file's DOS attributes cannot be told: it is listed, but never removed.
  MemoryDrive& UnknownAttributes(std::u16string_view path);
  // Faults of the move folder (after UseMoveFolder). A copy fails with `code` once
  // `after_bytes` of a larger file have been written.
  MemoryDrive& FailMoveCopy(std::uint64_t after_bytes, ErrorCode code = ErrorCode::kIo);
  // A copy reads back other than it was written (a disk that lost a write).
  MemoryDrive& CorruptMoveCopy();
  // Writing to the manifest fails with `code`.
  MemoryDrive& RefuseManifest(ErrorCode code = ErrorCode::kIo);

  // What is there now, looked up as the services look it up.
  bool Contains(std::u16string_view path) const;
  std::optional<std::string> Content(std::u16string_view path) const;
  // Whether an entry named `name` was moved out of the drive by MoveOut and is still there.
  bool MovedOut(std::u16string_view name) const;
  // What SetAside took out of the drive: each file's host path (SetAsideFile::path) with its
  // content.
  std::map<std::string, std::string> SetAsideFiles() const;
  // Of those, the ones the host deletes at the next restart, in the order set aside.
  std::vector<std::string> DueAtRestart() const;
  // What the move folder holds: each stored name with its content; and its manifest lines.
  std::map<std::string, std::string> MoveFolderFiles() const;
  std::vector<std::string> ManifestLines() const;

  FileSystemFactory Factory() const;

  struct Store;

 private:
  std::shared_ptr<Store> store_;
};

}  // namespace orvinta
