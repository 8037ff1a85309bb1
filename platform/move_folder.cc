#include "platform/move_folder.h"

namespace orvinta {

MoveFolderResult<std::string> MoveFolder::CatchUp() {
  MoveFolderResult<std::string> text = ManifestText();
  if (!text) return std::unexpected(text.error());
  return manifest_cache_.CatchUp(*text);
}

Result<ManifestContents> MoveFolder::Contents() {
  if (auto locked = Lock(); !locked) return NoLongerServes(locked.error());
  MoveFolderResult<void> recovered = Recover();
  MoveFolderResult<std::string> torn = recovered ? CatchUp() : std::unexpected(recovered.error());
  Unlock();
  if (!torn) return NoLongerServes(torn.error());
  ManifestContents contents = manifest_cache_.contents();
  ReadMoreManifest(*torn, contents);
  return contents;
}

Result<Restored> MoveFolder::Restore(std::size_t line) {
  if (auto locked = Lock(); !locked) return NoLongerServes(locked.error());
  Result<Restored> restored = [&]() -> Result<Restored> {
    if (auto recovered = Recover(); !recovered) return NoLongerServes(recovered.error());
    if (auto torn = CatchUp(); !torn) return NoLongerServes(torn.error());
    const ManifestContents& contents = manifest_cache_.contents();
    Result<const ManifestEntry*> entry = MoveToPutBack(contents, line);
    if (!entry) return std::unexpected(entry.error());
    return PutBack(**entry, contents);
  }();
  Unlock();
  return restored;
}

}  // namespace orvinta
