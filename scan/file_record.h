// The file a pass works on: one entry of a folder listing, filled anew for every listed file
// by RunContext::TakeListedFile.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace orvinta {

struct FileRecord {
  std::u16string listing_name;  // the listing's entry: the name without folder
  std::u16string path;          // the pass's prefix + listing_name, as given to GetFile
  // The file as fetched: its path is `path`, its size and name the file's own. Fails when
  // the file is no longer there, or no longer a file, by the time it is fetched.
  Result<FileObject> file;
};

}  // namespace orvinta
