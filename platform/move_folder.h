// A folder that --move keeps files in, as the commands that look into it and put files back
// see it. On a POSIX host it is a PosixMoveFolder; the Windows build has none yet.
#pragma once

#include <cstddef>

#include "platform/error.h"
#include "platform/move_manifest.h"

namespace orvinta {

class MoveFolder {
 public:
  virtual ~MoveFolder() = default;

  // What the manifest holds, once what a move that died left behind is settled.
  virtual Result<ManifestContents> Contents() = 0;

  // Puts the file moved on manifest line `line` back where it was, on the drive the folder
  // was opened with: its content checked against its digest first; its folders made where
  // they are missing; under its own host name, with its mode, owner (when root restores),
  // modification time, extended attributes and holes. Nothing at the place, in any letter
  // case, is ever replaced: a taken place fails (kNotEmpty). Once the file is on the disk
  // the manifest gains a line saying so, and the stored copy goes when no other file kept
  // has the same content. Fails (kNotFound) for a line that is no move, or one put back
  // already; kChanged when the stored copy no longer has its digest.
  virtual Result<void> Restore(std::size_t line) = 0;
};

}  // namespace orvinta
