/*
 * Both factories mount only when the effective user is root and mount succeeds, and otherwise
 * answer null. The object keeps only the target, and its destructor detaches that mount lazily
 * with MNT_DETACH, so it goes even while files under it are still open.
 */
#include "tests/support/scratch_mount.h"

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace orvinta::testing {

std::unique_ptr<ScratchMount> ScratchMount::Tmpfs(const std::filesystem::path& target,
                                                  std::string_view size) {
  const std::string options = "mode=0700,size=" + std::string(size);
  if (::geteuid() != 0 || ::mount("orvinta-test", target.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return nullptr;
  return std::unique_ptr<ScratchMount>(new ScratchMount(target));
}

std::unique_ptr<ScratchMount> ScratchMount::Bind(const std::filesystem::path& source,
                                                 const std::filesystem::path& target) {
  if (::geteuid() != 0 || ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return nullptr;
  return std::unique_ptr<ScratchMount>(new ScratchMount(target));
}

ScratchMount::~ScratchMount() { ::umount2(target_.c_str(), MNT_DETACH); }

}  // namespace orvinta::testing
