// The folder that --move names, on Windows: where the files a Yes takes off a drive are
// kept, each with its manifest line (see move_manifest.h), the same lines and stored names
// as on a POSIX host. Opened once for a program's run and shared by the services of every
// scan.
//
// The folder is held open for the whole run without sharing its deletion, so it cannot be
// renamed or removed meanwhile, and it must not be a reparse point (a junction, a symbolic
// link, a mount point); nothing in it is opened through one either. It must not lie inside
// the folder of a mapped drive however reached: its name in the system's namespace (every
// link on the way followed) and the volume serials and file ids of it and its parents are
// compared with the drives' folders. A stored file is always a copy of its own, never another
// name of a drive's file. A stored name already in the folder is trusted only when it is a
// plain file with one name whose content has the digest it is named by. Nobody but the user,
// SYSTEM and the Administrators may write in it or in its manifest (see win32_folder_rights.h);
// a folder it makes is made so. One move at a time holds the folder (an exclusive LockFileEx
// on the manifest, past its end, so it bars no reader), so that moves by several programs
// into one folder never mix their steps.
//
// A move survives a crash at any step, as on a POSIX host: the copy is made under a temporary
// name, flushed and read back against its digest, and the manifest line waits in a journal
// (".orvq-journal") until the drive's name is gone. Whoever next holds the folder removes
// the temporary files of moves that died and settles a journal left behind: the line goes
// into the manifest when the drive's file is gone, and the stored copy goes when the file is
// still on its drive, untouched.
//
// What the manifest keeps of a file for its restore: the modification time, and the DOS
// attributes as the "user.DOSATTRIB" value Wine and Samba write ("0x21"), so a POSIX host
// gives them back too; the mode says read-only as a POSIX host would (0444, else 0644).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/drive_map.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/move_folder.h"
#include "platform/move_folder_refusal.h"
#include "platform/move_manifest.h"
#include "platform/win32_drive.h"
#include "platform/win32_file_copy.h"

namespace orvinta {

class Win32MoveFolder : public MoveFolder {
 public:
  // Opens the folder and its manifest and settles what a move that died left behind; with
  // `make_missing`, makes the folder first when it is missing (its parent must lie outside
  // every drive), and its manifest; without, a folder with no manifest is no move folder and
  // nothing is made in it. Fails when it is no folder or a reparse point; when it lies inside the
  // folder of one of `drives`; when others may write in it or in its manifest; or when its
  // manifest is a reparse point or anything but a plain file with one name; or when what a
  // move that died left cannot be settled. The
  // refusal says why, for the front ends to word. Files are put back on `drives`.
  static MoveFolderResult<std::shared_ptr<Win32MoveFolder>> Open(
      const std::filesystem::path& folder, const DriveMap& drives, bool make_missing = true);

  // One file on its way in: stored, its line in the journal, while its drive still holds
  // it. Dropped before Finish(), it takes back all it did and lets the folder go.
  class Pending {
   public:
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    const std::string& sha256() const { return record_.sha256; }
    // The path of the stored file, for people ("D:\moved\<sha256>.orvq").
    std::string stored_path() const;
    // Fails (kChanged) when the file is no longer as it was when its copy was made: another
    // size, last-write or change time.
    Result<void> Unchanged() const;
    // The drive's name is gone: writes the manifest line and drops the journal. Should the
    // line not go in, the journal keeps it for the next holder of the folder. With
    // `set_aside`, the file is still on the disk where that says (a running program's image):
    // the line says so. Should the move stop before the line is written, the journal's line
    // goes in without it, and the file it names is left as it is.
    void Finish(const SetAsideFile* set_aside = nullptr);

   private:
    friend class Win32MoveFolder;
    explicit Pending(Win32MoveFolder& folder) : folder_(folder) {}

    Win32MoveFolder& folder_;
    bool locked_ = false;
    bool finished_ = false;
    void* source_ = nullptr;
    std::wstring source_path_;      // the long path it is reached by on its drive
    HandleFacts status_;            // of the file when the move began
    std::int64_t change_time_ = 0;  // of the same
    MoveRecord record_;
    std::wstring temporary_;  // the copy not yet under its stored name
    HandleFacts copy_;        // the copy this move made, if it made one
    bool created_ = false;    // the stored name leads to that copy
    bool journaled_ = false;
  };

  // Stores the content of the open file `source` (opened for reading, a reparse point not
  // followed) at `source_path` (its long path on its drive), keeping what a restore needs of it,
  // and journals `record` (its path, host path, threat and question) completed with its size,
  // digest, time and metadata. The copy is flushed and read back against the digest; content
  // already stored is not copied again, and room is asked only for content that is not.
  Result<std::unique_ptr<Pending>> Begin(void* source, std::wstring source_path, MoveRecord record);

  ~Win32MoveFolder() override = default;

 private:
  Win32MoveFolder() = default;

  // The long path of a name in the folder.
  std::wstring PathOf(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }
  MoveFolderResult<void> Lock() override;
  void Unlock() override;
  MoveFolderResult<void> Recover() override;
  Result<void> CopyIn(Pending& pending);
  Result<void> Journal(Pending& pending);
  // The journal of `pending`'s move, with its manifest line as it is now.
  Result<void> WriteMoveJournal(const Pending& pending);
  // Puts the copy under its stored name, or drops it for a trusted file already there.
  Result<void> NameCopy(Pending& pending);
  // True when a trusted file already holds `name`; false when nothing does.
  Result<bool> HeldByTrustedFile(const std::wstring& name, std::string_view sha256);
  MoveFolderResult<void> AppendLine(std::string_view line) override;
  MoveFolderResult<std::string> ManifestText() override;
  MoveFolderResult<void> SettleOwnMove(const JournalHead& head, const std::string& line) override;
  PlaceNow Examine(char16_t drive, std::string_view host_path, bool digest) override;
  bool RemoveTemporary(char16_t drive, std::string_view folder, std::string_view name) override;
  void RemoveStored(const std::string& name) override;
  bool HoldsStored(const std::string& name, std::string_view sha256) override;
  bool StoredLooksWhole(const std::string& name, std::uint64_t size) override;
  Result<void> WriteJournal(std::string_view text) override;
  void RemoveJournal() override;
  // The long path of the folder of drive `letter`, without a final separator; "" when it is
  // not mapped.
  std::wstring DriveRoot(char16_t letter) const;
  // The stored file of `record`, open, when it still has its digest.
  Result<Win32Handle> OpenStored(const MoveRecord& record);
  Result<Restored> PutBack(const ManifestEntry& entry,
                                   const ManifestContents& contents) override;
  void TakeBack(Pending& pending);
  // Removes the stored file at `name` only when it is still `copy`.
  void RemoveIfStill(const std::wstring& name, const HandleFacts& copy);

  std::wstring path_;  // long form, no final separator
  Win32Handle folder_;
  Win32Handle manifest_;
  DriveMap drives_;
};

}  // namespace orvinta
