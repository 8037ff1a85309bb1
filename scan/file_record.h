// The file a pass works on, filled anew for every listed file.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace orvinta {

struct FileRecord {
  std::u16string listing_name;  // the listing's entry: the name without folder
  FileObject file;              // its path is the full path; its size and name the file's own
};

// Fetches the file at `prefix` + `listing_name`. Fails when the file is no longer there, or
// no longer a file, by the time it is fetched.
Result<FileRecord> MakeFileRecord(FileSystemService& fs, std::u16string_view prefix,
                                  std::u16string_view listing_name);

}  // namespace orvinta
