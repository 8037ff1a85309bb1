// A file system mounted for one test, as root only, and taken away with the object even when
// the test fails: a small tmpfs (another file system than the test's own folders) or a bind
// mount of a folder at another place.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace orvinta::testing {

class ScratchMount {
 public:
  // A tmpfs of `size` ("8m") on the folder `target`, mode 0700; null where mounting is not
  // permitted (not root, no mount rights in this container).
  static std::unique_ptr<ScratchMount> Tmpfs(const std::filesystem::path& target,
                                             std::string_view size);
  // The folder `source` bound onto the folder `target`; null where mounting is not permitted.
  static std::unique_ptr<ScratchMount> Bind(const std::filesystem::path& source,
                                            const std::filesystem::path& target);
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

 private:
  explicit ScratchMount(std::filesystem::path target) : target_(std::move(target)) {}
  std::filesystem::path target_;
};

// Why a test that needs a mount is skipped where it gets none.
inline constexpr std::string_view kNeedsMount =
    "mounting a file system needs root (CI runs the tests as root)";

}  // namespace orvinta::testing
