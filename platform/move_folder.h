// A folder that --move keeps files in, as the commands that look into it and put files back
// see it: a PosixMoveFolder on a POSIX host, a Win32MoveFolder on Windows.
#pragma once

#include <cstddef>
#include <string>

#include "platform/error.h"
#include "platform/move_folder_refusal.h"
#include "platform/move_manifest.h"

namespace orvinta {

// The steps of a move into a move folder, in their order. Tests stop a move at each to show
// that a crash there loses nothing.
enum class MoveStep {
  kCopying,    // the copy's temporary file is made, nothing in it yet
  kCopied,     // the copy is flushed and read back against its digest
  kJournaled,  // the manifest line waits in the journal
  kStored,     // the copy has its stored name
  kUnlinked,   // the drive's name is gone
  kRecorded,   // the manifest holds the line; the journal is still there
};

// A file put back on its drive. When the manifest could not take the line saying so, the
// file is back all the same and its kept copy stays: the next restore finds it at its place
// and records it then.
struct Restored {
  std::string unrecorded;  // why the line could not be written; "" when it was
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

 protected:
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

 private:
  // Brings the manifest cache up to the manifest's whole lines, and returns a torn last
  // line's text, if any.
  MoveFolderResult<std::string> CatchUp();

  ManifestCache manifest_cache_;
};

}  // namespace orvinta
