// One mapped drive as the POSIX file services see it during one scan: the descriptor of its
// host folder, and the entries of each host folder, read once and kept until the scan ends.
//
// Everything is reached from the drive's own descriptor one component at a time (openat,
// fstatat, readlinkat, never a host path), so nothing outside the drive is ever named. A
// symbolic link is followed only while its target stays inside the drive; one that leads
// out, or loops, is as if absent. A component is looked up by its exact name first, then
// by the first entry in listing order that equals it ignoring case.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_attributes.h"
#include "platform/error.h"
#include "platform/file_system.h"

struct stat;

namespace orvinta {

// Which file a status describes, down to a reused inode number.
FileIdentity IdentityOf(const struct stat& st);

class HostDrive {
 public:
  enum class Kind : std::uint8_t { kFile, kFolder, kOther, kAbsent };

  struct Folder;

  // Where an entry sits: the folder that holds it and its index there. The drive root has
  // no folder.
  struct Place {
    Folder* folder = nullptr;
    std::uint32_t index = 0;
  };

  // An entry's names point into text its folder holds for all its entries at once, so a
  // folder of 100,000 files is a few large blocks rather than 300,000 small ones.
  struct Entry {
    const char* host_name = "";  // ends in a NUL, ready for the *at calls
    std::u16string_view name;
    std::u16string_view upper;
    bool examined = false;
    bool removed = false;  // deleted by this scan
    bool is_link = false;
    Kind kind = Kind::kAbsent;  // what it leads to, links followed
    std::uint64_t size = 0;
    FileIdentity identity;  // of the entry itself, a link not followed
    DosAttributes attributes = 0;
    Folder* folder = nullptr;  // for kFolder: the folder it leads to
    Place target;              // for a link to a file: the file's own entry
    std::unique_ptr<Folder> own_folder;
  };

  struct Folder {
    Folder* parent = nullptr;  // null for the drive root
    Place self;                // its own entry in the parent
    std::string host_name;     // its name in the parent
    bool loaded = false;
    bool all_examined = false;
    std::vector<Entry> entries;          // in listing order
    std::string host_names;              // every entry's host name, each ending in a NUL
    std::u16string names;                // every entry's name, then every upper-cased name
    std::vector<std::uint32_t> by_name;  // open hash of the exact names: index + 1, 0 empty
    int fd = -1;                         // open while in HostDrive::open_folders_
  };

  // How extended attributes are read: getxattrat(2) where the kernel has it, else (or when
  // asked, to test that route) by the folder's descriptor under /proc/self/fd.
  enum class XattrRoute { kBest, kProc };

  // Fails with kNotFound when `host_folder` cannot be opened as a folder.
  static Result<std::unique_ptr<HostDrive>> Open(const std::filesystem::path& host_folder,
                                                 XattrRoute route = XattrRoute::kBest);
  ~HostDrive();
  HostDrive(const HostDrive&) = delete;
  HostDrive& operator=(const HostDrive&) = delete;

  // The entry that the Windows path components name, links on the way followed; the final
  // entry is examined but, if it is a link, not followed (see Target).
  Result<Place> Resolve(const std::vector<std::u16string>& components);
  Entry& At(Place place);
  // The entry a link leads to (the place itself for anything else).
  Place Target(Place place);

  // Reads the folder's entries and examines every one (kind, size, attributes).
  Result<void> ExamineAll(Folder& folder);
  // A descriptor of the folder, owned by the drive and valid until CloseSpareFolders.
  Result<int> FolderFd(Folder& folder);
  // Closes the descriptors kept for folders other than the root once there are many; called
  // between operations, never while a descriptor is in use.
  void CloseSpareFolders();

  // The DOS attributes the host keeps for `name` in the folder `folder_fd`, with read-only
  // added when `mode` has no write bit at all.
  DosAttributes ReadAttributes(int folder_fd, const char* name, mode_t mode);

 private:
  HostDrive() = default;

  Result<void> Load(Folder& folder);
  Result<void> Examine(Folder& folder, std::uint32_t index, int depth);
  // The entry, not itself a link, that the link `index` of `folder` leads to. Nullopt when
  // the target is outside the drive, missing or in a loop.
  std::optional<Place> FollowLink(Folder& folder, std::uint32_t index, int depth);
  static std::optional<std::uint32_t> FindExact(const Folder& folder, std::u16string_view name);
  std::optional<std::uint32_t> Lookup(Folder& folder, std::u16string_view name);
  std::optional<std::uint32_t> LookupHostName(Folder& folder, std::string_view host_name);
  ssize_t ReadXattr(int folder_fd, const char* name, const char* attribute, std::span<char> value);

  int root_fd_ = -1;
  std::vector<std::string> root_paths_;  // absolute forms of the drive's folder, for links
  bool user_xattrs_ = true;              // false once the host says it keeps none
  bool ntfs_attributes_ = false;
  bool xattr_at_ = true;  // getxattrat(2) has not been refused yet
  Folder root_;
  Entry root_entry_;
  std::vector<Folder*> open_folders_;
};

}  // namespace orvinta
