#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace orvinta::testing {

TempFolder::TempFolder(std::string_view name) {
  // A new folder of a random name, made by this call alone (create_directory answers false
  // for one that is already there), as mkdtemp would make it; Windows has no mkdtemp.
  std::random_device random;
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[random() % kLetters.size()];
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orvinta-" + std::string(name) + "-" + suffix);
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) {
      std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
      path_ = path;
      return;
    }
  }
  std::abort();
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
