// Windows file services over drives mapped onto host folders.
//
// Every path is a full Windows path ("C:\windows\system32\x.exe"); nothing above this layer
// sees a host path. Paths are resolved as Win32 does: "\" and "/" both separate, repeated
// separators count once, "." is dropped, ".." never climbs above the drive root, and names
// are looked up without regard to letter case (an exact match wins over a folded one).
// Nothing outside a mapped drive is ever listed, read or deleted.
//
// One object serves one scan: it may keep folder contents between calls, and drops what its
// own deletions change. Make a new one for the next scan (see FileSystemFactory).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace orvinta {

// Which file on the host a FileObject was fetched as, so that a delete can refuse a file
// that has been replaced since it was shown to the user.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Last status change in nanoseconds: tells apart a new file that reuses a freed inode
  // number when the file could not be pinned (see FilePin).
  std::int64_t change_time = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Keeps a fetched file's identity its own while any copy of its FileObject lives: no other
// file can take it meanwhile, so the same file whose metadata changed (a second name
// removed, made read-only) is still known as itself. See FileSystemService::Pin.
class FilePin {
 public:
  virtual ~FilePin() = default;
};

// A regular file as GetFile found it.
struct FileObject {
  std::u16string path;  // the full Windows path it was asked for
  std::u16string name;  // Name: the file's own name as the drive stores it
  std::uint64_t size = 0;
  FileIdentity identity;
  std::shared_ptr<const FilePin> pin;
};

// A folder as GetFolder found it.
struct FolderObject {
  std::u16string path;
  std::u16string name;
};

// Why a file is moved: the threat it was found as, and the whole question the user answered
// Yes to.
struct Finding {
  std::u16string_view threat;
  std::u16string_view question;
  std::u16string_view shown_path;  // the path the question showed the file by
};

// Where SetAside took a file, and whether the host deletes it at the next restart.
struct SetAsideFile {
  std::string path;  // the host path it has now, for people and logs (UTF-8)
  // Why the host will not delete it at the next restart (kAccessDenied: only an
  // administrator may have that done); none when it will.
  std::optional<Error> not_at_restart;
};

// Why a running program's image stays in its place when Remove refused it for `in_use` and
// SetAside then failed with `failure`: a check that failed now says best why (it was
// replaced, made read-only...); a rename that failed leaves it in use, with what failed in
// the detail.
inline Error StaysInUse(Error in_use, Error failure) {
  switch (failure.code) {
    case ErrorCode::kAccessDenied:
    case ErrorCode::kInUse:
    case ErrorCode::kDecode:
    case ErrorCode::kIo:
      in_use.detail += "; not set aside: " + failure.detail;
      return in_use;
    default:
      return failure;
  }
}

// Where Move kept a file.
struct MovedFile {
  std::string stored_path;  // the host path of the kept file, for people and logs (UTF-8)
  std::string sha256;       // of its content: 64 lower-case hexadecimal digits
  // A running program's image, which the host keeps on the disk while a program runs it:
  // why its name could not simply go (kInUse), and where it went instead, as SetAside takes
  // a file; none when the file left its drive.
  struct InUse {
    Error why;
    SetAsideFile set_aside;
  };
  std::optional<InUse> in_use;
};

// Sequential reading of one file in chunks, so a file of any size costs fixed memory.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Fills the front of `buffer`; answers the number of bytes read, 0 at the end of the file.
  virtual Result<std::size_t> Read(std::span<char> buffer) = 0;
};

// The file-list pattern that lists every file.
inline constexpr std::u16string_view kAllFilesPattern = u"*";

class FileSystemService {
 public:
  virtual ~FileSystemService() = default;

  // True only for a regular file (or a link to one that stays inside the drive).
  virtual bool FileExists(std::u16string_view path) = 0;
  // True only for a folder inside a mapped drive; a drive root counts.
  virtual bool FolderExists(std::u16string_view path) = 0;

  // Fails with kNotFound when nothing is at `path`, kNotAFile when it is not a regular file.
  // When a folder on the way cannot be read (not listed, not opened) the failure says so
  // (kAccessDenied, kIo...), never kNotFound: "absent" is said only when it is known.
  // A folder that can be passed through but not listed still answers exact names.
  virtual Result<FileObject> GetFile(std::u16string_view path) = 0;
  virtual Result<FolderObject> GetFolder(std::u16string_view path) = 0;

  // The names, without folder, of the files directly in `folder` whose names match
  // `pattern` ("*" for all; "*.vbs;*.js" for either of two; letters match in either case).
  // Regular files only; system files are listed, hidden ones are not. Ordered by the
  // upper-cased UTF-16 name, ties by the exact name. `folder` may end in "\" or not.
  // A folder that exists but cannot be listed fails (never an empty list). A file whose
  // attributes cannot be told is listed.
  virtual Result<std::vector<std::u16string>> ListFiles(
      std::u16string_view folder, std::u16string_view pattern = kAllFilesPattern) = 0;
  // The full paths ("C:\Documents and Settings\Owner") of the subfolders directly in
  // `folder`, hidden ones left out, in the same order as ListFiles.
  virtual Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) = 0;

  // Called when `file` is put to the user: from now until the object (and its copies) is
  // dropped, its identity stays its own, so a later Remove tells the same file with other
  // metadata from a new file that took its place. Only files put to the user pay for it;
  // where the host cannot pin (or too many are pinned), or the file has changed since it
  // was fetched, it stays unpinned and Remove also refuses it when its metadata changed.
  virtual void Pin(FileObject& file) = 0;

  // The whole content of a small file (the databases), as bytes.
  virtual Result<std::string> ReadAll(const FileObject& file) = 0;
  // Reading a file of any size in chunks.
  virtual Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) = 0;

  // Delete with force off, and only the very file the user was shown, where it was shown:
  // - a read-only file is refused (kReadOnly), and so is one whose attributes cannot be
  //   told (kUnknownAttributes);
  // - the path, walked again from the drive root, must still lead to the same file
  //   (kChanged otherwise); a pinned file with other metadata (a link count, a mode) is
  //   still the same file;
  // - a file reached through a link to a folder is not physically in the folder its path
  //   names, and is refused (kThroughLink).
  // A link in the file's own place is removed, never its target.
  virtual Result<void> Remove(const FileObject& file) = 0;
  // For a file Remove refused as kInUse (the image of a running program, which the host
  // deletes only once nothing runs it): takes it out of its place now and has the host delete
  // it at the next restart. Every check of Remove comes first; then the file is renamed,
  // through the very handle that passed them, to a name of its own in a folder of the
  // services' own on its volume, so nothing starts it again by its old name, and only that
  // name is handed to the host's deletions at the restart, never one another file could take
  // meanwhile. Fails, leaving the file in its place, when it cannot be renamed (kHeldOpen:
  // another program holds it without letting it be). Where a running program's image is an
  // ordinary file (a POSIX host), Remove never refuses one so, and this refuses every file.
  virtual Result<SetAsideFile> SetAside(const FileObject& file) = 0;
  // Takes the file off its drive as Remove does, after the very same checks, but keeps it in
  // the move folder the service was made with (see move_manifest.h): stored as
  // "<sha256>.orvq" without execute bits, and recorded in the folder's manifest with
  // `finding`. The file is copied (never given a second name), flushed to the disk and read
  // back against its digest, and its name on the drive goes only when the file is still as
  // it was copied (kChanged otherwise). A failure at any step leaves the file where it was,
  // with nothing of it stored or recorded. A link in the file's own place is not moved (kNotAFile):
  // its target would stay. Fails with kAccessDenied when the service has no move folder.
  // A running program's image, whose name Remove would refuse to let go (kInUse), leaves its
  // place as SetAside takes it, its copy kept and its manifest line saying where it went and
  // whether it goes at the restart (MovedFile::in_use); one that cannot be renamed stays, with
  // nothing of it stored or recorded.
  virtual Result<MovedFile> Move(const FileObject& file, const Finding& finding) = 0;
  // Removes the folder only when it is empty (kNotEmpty otherwise); never a drive root, a
  // link, or a folder reached through a link (kThroughLink).
  virtual Result<void> RemoveFolder(const FolderObject& folder) = 0;
};

// Makes the file service for one scan.
using FileSystemFactory = std::function<std::unique_ptr<FileSystemService>()>;

}  // namespace orvinta
