// A fresh folder of the host for a test: made under the system's temporary folder, removed
// with everything in it when the object goes, so no test leaves files behind or sees
// another's.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvinta::testing {

class TempFolder {
 public:
  // "<temp>/orvinta-<name>-XXXXXX". Aborts when no folder can be made: no test could run.
  explicit TempFolder(std::string_view name = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to the file at `relative`, making its folders; answers its full path.
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace orvinta::testing
