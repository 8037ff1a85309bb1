/*
 * Collects a host move folder as a map from each entry's name to its bytes, leaving out the
 * manifest; an entry that is not a plain file, or is a symlink, maps to a marker text, so it still
 * shows up when tests compare folders.
 */
#include <fstream>
#include <iterator>

#include "platform/move_manifest.h"
#include "tests/platform/test_drive.h"

namespace orvinta::testing {

std::map<std::string, std::string> HostMoveFolderFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == kManifestName) continue;
    std::string& content = files[name];
    if (!entry.is_regular_file() || entry.is_symlink()) {
      content = "(no plain file)";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

}  // namespace orvinta::testing
