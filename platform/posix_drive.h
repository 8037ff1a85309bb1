// One mapped drive as the POSIX file services see it during one scan: the descriptor of its
// host folder, and the entries of each host folder, read once and kept until the scan ends.
//
// Everything is reached from the drive's own descriptor one component at a time (openat,
// fstatat, readlinkat, never a host path), so nothing outside the drive is ever named. A
// symbolic link is followed only while its target stays inside the drive; one that leads
// out, or loops, is as if absent. A component is looked up by its exact name first, then
// by the first entry in listing order that equals it ignoring case (FolderNames, as the Win32
// services do).
//
// A folder that can be passed through but not listed (mode 711) still answers exact names,
// one look-up on the host each; any other name there can be neither found nor ruled out,
// so it fails with the listing's error rather than as absent.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_attributes.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/folder_names.h"

struct stat;

namespace orvinta {

// Which file a status describes, down to a reused inode number.
FileIdentity IdentityOf(const struct stat& st);

// A descriptor closed with the object.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

class PosixDrive {
 public:
  // kUnreadable: the folder lists the entry, but the host refuses to say what it is.
  enum class Kind : std::uint8_t { kFile, kFolder, kOther, kAbsent, kUnreadable };

  struct Folder;

  // Where an entry sits: the folder that holds it and its index there. The drive root has
  // no folder.
  struct Place {
    Folder* folder = nullptr;
    std::uint32_t index = 0;
  };

  // Where a folder or a link leads. Files, nearly every entry of a drive, need none, so
  // their entries stay small.
  struct Reach {
    Folder* folder = nullptr;  // for kFolder: the folder it leads to
    Place target;              // for a link: the entry, not itself a link, it leads to
    std::unique_ptr<Folder> own_folder;
  };

  // An entry's names are kept by its folder for all its entries at once (its name at the
  // same index of Folder::names), so a folder of 100,000 files is a few large blocks rather
  // than 300,000 small ones; an entry itself is 64 bytes.
  struct Entry {
    const char* host_name = "";    // ends in a NUL, ready for the *at calls
    std::unique_ptr<Reach> reach;  // for a folder or a link that leads somewhere
    std::uint64_t size = 0;
    FileIdentity identity;  // of the entry itself, a link not followed
    DosAttributes attributes = 0;
    int error_number = 0;  // for kUnreadable: why
    bool examined = false;
    bool is_link = false;
    bool attributes_known = true;  // false: the host could not tell them
    Kind kind = Kind::kAbsent;     // what it leads to, links followed

    Folder* folder() const { return reach ? reach->folder : nullptr; }
    Place target() const { return reach ? reach->target : Place{}; }
  };
  // A drive of 140,000 files keeps as many entries for the whole scan.
  static_assert(sizeof(Entry) <= 64);

  struct Folder {
    Folder* parent = nullptr;  // null for the drive root
    Place self;                // its own entry in the parent
    std::string host_name;     // its name in the parent
    bool loaded = false;
    bool all_examined = false;
    // Why the folder cannot be listed, once that is known; it then holds only the entries
    // found by exact look-ups, for the rest of the scan.
    std::optional<Error> list_error;
    std::vector<Entry> entries;  // in listing order (listed folders)
    // Their names: an entry the scan deleted is forgotten there and found no more.
    FolderNames names;
    std::string host_names;          // every entry's host name, each ending in a NUL
    std::deque<std::string> probed;  // host names of entries found by exact look-ups
    int fd = -1;                     // open while in PosixDrive::open_folders_
  };

  // What a Windows path leads to, and whether a folder on the way was reached through a
  // link (then the entry is not physically where the path names it).
  struct Resolved {
    Place place;
    bool through_link = false;
  };

  // How extended attributes are read: getxattrat(2) where the kernel has it, else (or when
  // asked, to test that route) by the folder's descriptor under /proc/self/fd.
  enum class XattrRoute { kBest, kProc };

  // Fails when `host_folder` cannot be opened as a folder (kNotFound when it is missing).
  static Result<std::unique_ptr<PosixDrive>> Open(const std::filesystem::path& host_folder,
                                                  XattrRoute route = XattrRoute::kBest);
  ~PosixDrive();
  PosixDrive(const PosixDrive&) = delete;
  PosixDrive& operator=(const PosixDrive&) = delete;

  // The entry that the Windows path components name, links on the way followed; the final
  // entry is examined but, if it is a link, not followed (see Target). kNotFound only when
  // the entry is known to be absent. Called at the start of each operation of the services:
  // it first closes the spare folder descriptors of the last ones.
  Result<Resolved> Resolve(const std::vector<std::u16string>& components);
  Entry& At(Place place);
  // The entry a link leads to (the place itself for anything else).
  Place Target(Place place);
  // The entry is deleted: found no more by this scan. Not the drive root.
  static void Forget(Place place) { place.folder->names.Forget(place.index); }

  // Reads the folder's entries and examines every one (kind, size, attributes).
  Result<void> ExamineAll(Folder& folder);
  // A descriptor of the folder (O_PATH: enough to look names up and open them), owned by
  // the drive and valid until the next Resolve.
  Result<int> FolderFd(Folder& folder);
  // A new descriptor of what the folder's path names on the disk now: opened from the drive
  // root by the host names on the way, no link followed. Fails with kChanged when a folder
  // on the way is gone, moved or is now a link.
  Result<UniqueFd> ReopenByPath(const Folder& folder);

  // The DOS attributes the host keeps for `name` in the folder `folder_fd`, with read-only
  // added when `mode` has no write bit at all. Fails (kUnknownAttributes) when the host
  // cannot tell them: an extended attribute that cannot be read for any reason but "none
  // set", or whose value is in no known form.
  Result<DosAttributes> ReadAttributes(int folder_fd, const char* name, mode_t mode);

 private:
  PosixDrive() = default;

  // Closes the descriptors kept for folders other than the root once there are many; called
  // between operations, never while a descriptor is in use.
  void CloseSpareFolders();

  Result<void> Load(Folder& folder);
  Result<void> Examine(Folder& folder, std::uint32_t index, int depth);
  // The entry, not itself a link, that the link `index` of `folder` leads to. Nullopt when
  // the target is outside the drive, missing, unreadable or in a loop.
  std::optional<Place> FollowLink(Folder& folder, std::uint32_t index, int depth);

  // The entry named `name` in `folder` (exactly, or also ignoring case when `fold_case`),
  // listing the folder when it has not been yet, or asking the host for the exact name when
  // it cannot be listed.
  Result<std::optional<std::uint32_t>> Find(Folder& folder, std::u16string_view name,
                                            bool fold_case);
  Result<std::optional<std::uint32_t>> Probe(Folder& folder, std::u16string_view name);

  // The value of an extended attribute, whole, into xattr_value_; answers its size, or -1
  // with errno set as getxattr(2) does.
  ssize_t ReadXattr(int folder_fd, const char* name, const char* attribute);
  ssize_t ReadXattrOnce(int folder_fd, const char* name, const char* attribute,
                        std::span<char> value);
  static void SetAttributes(Entry& entry, const Result<DosAttributes>& attributes, mode_t mode);

  int root_fd_ = -1;
  std::vector<std::string> root_paths_;  // absolute forms of the drive's folder, for links
  bool user_xattrs_ = true;              // false once the host says it keeps none
  bool ntfs_attributes_ = false;
  bool xattr_at_ = true;  // getxattrat(2) has not been refused yet
  std::vector<char> xattr_value_;
  Folder root_;
  Entry root_entry_;
  std::vector<Folder*> open_folders_;
};

}  // namespace orvinta
