#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace orvinta::testing {

TempFolder::TempFolder(std::string_view name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("orvinta-" + std::string(name) + "-XXXXXX"))
          .string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& relative,
                                        std::string_view bytes) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace orvinta::testing
