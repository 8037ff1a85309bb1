// A folder that --move keeps files in, as the commands that look into it and put files back
// see it: a PosixMoveFolder on a POSIX host, a Win32MoveFolder on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/move_folder_refusal.h"
#include "platform/move_journal.h"
#include "platform/move_manifest.h"

namespace orvinta {

// The steps of a move into a move folder, and of a restore out of it, in their order. Tests
// stop a move or a restore at each to show that a crash there loses nothing and leaves
// nothing behind.
enum class MoveStep {
  kCopying,    // the copy's temporary file is made, nothing in it yet
  kCopied,     // the copy is flushed and read back against its digest
  kJournaled,  // the manifest line waits in the journal
  kStored,     // the copy has its stored name
  kUnlinked,   // the drive's name is gone
  kRecorded,   // the manifest holds the line; the journal is still there
  kPutting,    // a restore's file is on the drive under its temporary name, written
  kPut,        // a restore's file has its name at its place; the manifest does not say so yet
};

// What lies at a place on a drive, as a move folder finds it when it settles a journal.
struct PlaceNow {
  enum class Kind { kNoDrive, kAbsent, kNoFolder, kPlainFile, kOther };
  Kind kind = Kind::kOther;  // kAbsent: its folder is there, the file is not
  JournaledFile file;        // a plain file, in this host's numbers
  std::uint64_t size = 0;
  KeptTime mtime;
  std::string sha256;  // of a plain file, when asked for

  static PlaceNow Of(Kind kind) {
    PlaceNow now;
    now.kind = kind;
    return now;
  }
};

// What putting a file back tells its move folder as it goes.
struct PutSteps {
  // Called before the file's temporary name beside its place is made, and again once the file
  // under it is written, with its numbers: the journal names them first. A failure stops the
  // putting back.
  std::function<Result<void>(std::string_view temporary, std::optional<JournaledFile> written)>
      journal;
  std::function<void(MoveStep)> reached;  // kPutting and kPut
};

// A file put back on its drive. When the manifest could not take the line saying so, the
// file is back all the same and its kept copy stays: the next restore finds it at its place
// and records it then.
struct Restored {
  // Why the line saying so could not be written, when it could not.
  std::optional<MoveFolderRefusal> unrecorded;
};

// The two operations are the same on every host: the folder is held (one program at a time),
// what a move that died left behind is settled and the manifest read up to its end; only
// how each of those is done, and how one file is put back, is the host's.
class MoveFolder {
 public:
  virtual ~MoveFolder() = default;

  // What the manifest holds, once what a move that died left behind is settled.
  Result<ManifestContents> Contents();

  // Puts the file moved on manifest line `line` back where it was, on the drive the folder
  // was opened with: its content checked against its digest first; its folders made where
  // they are missing; under its own host name, with what the host keeps of it: its
  // modification time and DOS attributes; on a POSIX host also its mode, owner (when root
  // restores), extended attributes and holes. Nothing at the place, in any letter
  // case, is ever replaced: a taken place fails (kNotEmpty). Once the file is on the disk
  // the manifest gains a line saying so, and the stored copy goes when no other file kept
  // has the same content (see Restored when the line cannot be written). Fails (kNotFound) for
  // a line that is no move, or one put back already; kChanged when the stored copy no longer
  // has its digest.
  Result<Restored> Restore(std::size_t line);

  // Whether the stored copy of the file `record` keeps is there to be put back: a plain file
  // under its stored name with the record's size (its content is checked as it is put back).
  bool KeepsCopyOf(const MoveRecord& record) {
    return StoredLooksWhole(StoredName(record.sha256), record.size);
  }

  // `hook` is called as each step of a move or a restore is reached, from then on: tests stop
  // one there to show that a crash at any step loses nothing and leaves nothing behind.
  void SetStepHook(std::function<void(MoveStep)> hook) { step_hook_ = std::move(hook); }

 protected:
  void Reached(MoveStep step) const {
    if (step_hook_) step_hook_(step);
  }

  // What a restore of one file writes besides the file: the line saying it is back, the
  // stored copy that goes with it ("" when another file kept has its content), and whether a
  // journal holds them while the file is on its way.
  struct RestoreRecord {
    std::string line;
    std::string stored;
    bool journaled = false;
  };
  static RestoreRecord RecordOf(const ManifestEntry& entry, const ManifestContents& contents);
  // The steps of putting the file of `record` back at the place `name` in the folder at the
  // host path `folder` on drive `drive`: each temporary name and file the host writes there is
  // journaled first, and the step hook is told.
  PutSteps JournaledSteps(RestoreRecord& record, char16_t drive, std::string folder,
                          std::string name);
  // Once the file is at its place: its line goes in (or, when the manifest cannot take it,
  // the journal stays for the next holder and the caller is told), then the copy goes and the
  // journal.
  Result<Restored> Record(const RestoreRecord& record);
  // The journal's text written whole under its name, and the journal gone; the folder is held.
  virtual Result<void> WriteJournal(std::string_view text) = 0;
  virtual void RemoveJournal() = 0;
  // Settles the journal whose text is `text`, left by a move or a restore that died: the
  // line of a move whose file left its drive goes into the manifest, a copy whose file never
  // left goes, a restore's temporary file on the drive goes, and the line of a restore that
  // had named its file goes in. A journal of the other host's build is settled by the line's
  // Windows path (its numbers mean nothing here), or refused. The folder is held; a host's
  // Recover calls it once the temporary files in the folder are gone, then drops the journal.
  MoveFolderResult<void> SettleJournal(const std::string& text);
  // Appends `line` unless the manifest ends with it already.
  MoveFolderResult<void> AppendIfMissing(const std::string& line);

  // The folder held by this program alone (no other move, listing or restore meanwhile),
  // and let go.
  virtual MoveFolderResult<void> Lock() = 0;
  virtual void Unlock() = 0;
  // Everything a move that died left behind, settled; the folder is held.
  virtual MoveFolderResult<void> Recover() = 0;
  // The manifest's whole text as it is now; the folder is held.
  virtual MoveFolderResult<std::string> ManifestText() = 0;
  // Puts back the file of `entry`, a move not put back yet, and records it; the folder is
  // held, `contents` is the manifest read up to its end.
  virtual Result<Restored> PutBack(const ManifestEntry& entry,
                                   const ManifestContents& contents) = 0;
  // Settles the journal of a move this host's build wrote: whether its file left its drive,
  // told by the numbers of the file and of the copy.
  virtual MoveFolderResult<void> SettleOwnMove(const JournalHead& head,
                                               const std::string& line) = 0;
  // What lies at `host_path` below the folder of drive `drive`, reached by its names (one
  // differing only in letter case where one is missing) without passing a link; the content's
  // digest too with `digest`.
  virtual PlaceNow Examine(char16_t drive, std::string_view host_path, bool digest) = 0;
  // Removes `name`, a temporary name, from the folder at `folder` below the folder of drive
  // `drive` when a plain file has it; false when the drive is not mapped.
  virtual bool RemoveTemporary(char16_t drive, std::string_view folder,
                               std::string_view name) = 0;
  // Appends `line` to the manifest, on a line of its own; the folder is held.
  virtual MoveFolderResult<void> AppendLine(std::string_view line) = 0;
  // Removes the stored file `name` from the folder.
  virtual void RemoveStored(const std::string& name) = 0;
  // Whether the stored name `name` is held by a file of the folder's own with content `sha256`.
  virtual bool HoldsStored(const std::string& name, std::string_view sha256) = 0;
  // Whether a plain file of `size` bytes has the stored name `name`.
  virtual bool StoredLooksWhole(const std::string& name, std::uint64_t size) = 0;

 private:
  // Brings the manifest cache up to the manifest's whole lines, and returns a torn last
  // line's text, if any.
  MoveFolderResult<std::string> CatchUp();
  MoveFolderResult<void> SettleForeignMove(const Journal& journal);
  MoveFolderResult<void> SettleRestore(const Journal& journal);

  ManifestCache manifest_cache_;
  std::function<void(MoveStep)> step_hook_;
};

}  // namespace orvinta
