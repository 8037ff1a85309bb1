// The folder that --move names, on a POSIX host: where the files a Yes takes off a drive are
// kept, each with its manifest line (see move_manifest.h). Opened once for a program's run
// and shared by the services of every scan.
//
// Nothing in the folder is reached through a link: the folder is opened once, by the path
// the user gave, and every name in it is taken from that descriptor without following links.
// A stored file is always a copy of its own, never another name of a drive's file, so no
// writer on the drive can reach it. A stored name already in the folder is trusted only when
// it is a plain file of this user, with one name, whose content has the digest it is named
// by. One move at a time holds the folder (an exclusive lock on the manifest), so that moves
// by several programs into one folder never mix their steps.
//
// A move survives a crash at any step: the copy is made under a temporary name, and the
// manifest line waits in a journal (".orvq-journal") until the drive's name is gone. Whoever
// next holds the folder first removes the temporary files of moves that died and settles a
// journal left behind: the line goes into the manifest when the drive's file is gone, and
// the stored copy goes when it is still there, untouched. So at every point the file is
// either on its drive as it was, or stored and recorded, and the manifest never names a
// move that did not happen.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/drive_map.h"
#include "platform/error.h"
#include "platform/move_folder.h"
#include "platform/move_folder_refusal.h"
#include "platform/move_manifest.h"
#include "platform/posix_drive.h"

namespace orvinta {

class PosixMoveFolder : public MoveFolder {
 public:
  // Opens the folder and its manifest and settles what a move that died left behind; with
  // `make_missing`, makes the folder (mode 0700) and its manifest first when they are missing;
  // without, a folder with no manifest is no move folder and nothing is made in it. Fails when
  // it is
  // no folder, may be written by other users, or cannot be written; when it lies inside the
  // folder of one of `drives` however reached (a link, a bind mount: a file moved there
  // would still be on that drive); or when its manifest is a link or anything but a plain
  // file of this user with one name; or when what a move that died left cannot be settled.
  // The refusal says why, for the front ends to word. Files are put back on `drives`.
  static MoveFolderResult<std::shared_ptr<PosixMoveFolder>> Open(
      const std::filesystem::path& folder, const DriveMap& drives, bool make_missing = true);

  // The steps of a move (see move_folder.h).
  using Step = MoveStep;

  // One file on its way in: stored, its line in the journal, while its drive still holds
  // it. Dropped before Finish(), it takes back all it did and lets the folder go.
  class Pending {
   public:
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    const std::string& sha256() const { return record_.sha256; }
    // The host path of the stored file, by the path that reaches the folder now.
    std::string stored_path() const;
    // Fails (kChanged) when the file is no longer as it was when its copy was made: another
    // size, modification or status-change time.
    Result<void> Unchanged() const;
    // The drive's name is gone from the folder `drive_folder`: flushes that, writes the
    // manifest line and drops the journal. Should the line not go in, the journal keeps it
    // for the next holder of the folder.
    void Finish(int drive_folder);

   private:
    friend class PosixMoveFolder;
    explicit Pending(PosixMoveFolder& folder) : folder_(folder) {}

    PosixMoveFolder& folder_;
    bool locked_ = false;
    bool finished_ = false;
    int source_ = -1;
    struct stat status_ {};  // of the file when the move began
    MoveRecord record_;
    std::string temporary_;  // the copy not yet under its stored name
    FileIdentity copy_;      // the copy this move made, if it made one
    bool created_ = false;   // the stored name leads to that copy
    bool journaled_ = false;
  };

  // Stores the content of the open regular file `source`, keeping what a restore needs of
  // it, and journals `record` (its path, host path, threat and question) completed with its
  // size, digest, time and metadata. The file is copied into a new file of mode 0600, holes
  // kept, flushed and read back against the digest; content already stored is not copied
  // again, and room is asked only for content that is not.
  Result<std::unique_ptr<Pending>> Begin(int source, MoveRecord record);

  ~PosixMoveFolder() override = default;

 private:
  PosixMoveFolder() = default;

  // The folder's absolute host path as the host resolves it now.
  std::string FolderPath() const;
  MoveFolderResult<void> Lock() override;
  void Unlock() override;
  MoveFolderResult<void> Recover() override;
  Result<void> CopyIn(Pending& pending);
  Result<void> Journal(Pending& pending);
  // Puts the copy under its stored name, or drops it for a trusted file already there.
  Result<void> NameCopy(Pending& pending);
  // True when a trusted file already holds `name` (see the header; made 0600 if it was not);
  // false when nothing does.
  Result<bool> HeldByTrustedFile(const std::string& name, std::string_view sha256);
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
  // The folder of drive `letter`, open; none when it is not mapped.
  UniqueFd DriveRoot(char16_t letter) const;
  // The stored file of `record`, open, when it still has its digest.
  Result<UniqueFd> OpenStored(const MoveRecord& record);
  Result<Restored> PutBack(const ManifestEntry& entry,
                                   const ManifestContents& contents) override;
  void TakeBack(Pending& pending);

  UniqueFd folder_;
  UniqueFd manifest_;
  DriveMap drives_;
};

}  // namespace orvinta
