/*
 * Fetches the file a listing entry names by joining the pass's prefix and the entry; a failed
 * fetch passes its error on unchanged.
 */
#include "scan/file_record.h"

namespace orvinta {

Result<FileRecord> MakeFileRecord(FileSystemService& fs, std::u16string_view prefix,
                                  std::u16string_view listing_name) {
  std::u16string path(prefix);
  path += listing_name;
  Result<FileObject> file = fs.GetFile(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return FileRecord{std::u16string(listing_name), std::move(*file)};
}

}  // namespace orvinta
