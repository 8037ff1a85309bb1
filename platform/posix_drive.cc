#include "platform/posix_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/host_name.h"
#include "platform/path_walk.h"
#include "platform/posix_error.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

// As many links in one resolution as the Linux kernel itself follows.
constexpr int kMaxLinkDepth = 40;
// Folder descriptors kept open between operations before they are all let go.
constexpr std::size_t kSpareFolderLimit = 64;
// Folders are opened only to look names up and open them: O_PATH needs no read permission,
// so a folder that may be passed through but not listed still answers exact names.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// The largest value Linux lets an extended attribute have.
constexpr std::size_t kLargestXattr = 64 * 1024;

// File system types that keep NTFS attributes in `system.ntfs_attrib_be`.
// clang-format off
constexpr long kNtfsFileSystemTypes[] = {
    0x65735546,  // FUSE, which ntfs-3g uses
    0x5346544e,  // the kernel's older ntfs driver
    0x7366746e,  // ntfs3
};
// clang-format on

std::string ComparablePath(const std::filesystem::path& path) {
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

Result<std::unique_ptr<PosixDrive>> PosixDrive::Open(const std::filesystem::path& host_folder,
                                                     XattrRoute route) {
  int fd = ::open(host_folder.c_str(), kFolderFlags);
  if (fd < 0) return std::unexpected(ErrorFromErrno(errno, "open " + host_folder.string()));
  std::unique_ptr<PosixDrive> drive(new PosixDrive);
  drive->root_fd_ = fd;
  drive->xattr_at_ = route == XattrRoute::kBest;
  drive->root_.fd = fd;
  drive->root_entry_.examined = true;
  drive->root_entry_.kind = Kind::kFolder;
  drive->root_entry_.reach = std::make_unique<Reach>();
  drive->root_entry_.reach->folder = &drive->root_;
  struct stat st;
  if (::fstat(fd, &st) == 0) drive->root_entry_.identity = IdentityOf(st);
  // Absolute link targets are inside the drive when they start with the drive's folder,
  // as it was given or with its own links resolved.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(host_folder, error);
  if (!error) drive->root_paths_.push_back(ComparablePath(absolute));
  std::filesystem::path canonical = std::filesystem::canonical(host_folder, error);
  if (!error &&
      std::ranges::find(drive->root_paths_, ComparablePath(canonical)) == drive->root_paths_.end())
    drive->root_paths_.push_back(ComparablePath(canonical));
  struct statfs fs;
  if (::fstatfs(fd, &fs) == 0)
    drive->ntfs_attributes_ =
        std::ranges::find(kNtfsFileSystemTypes, static_cast<long>(fs.f_type)) !=
        std::end(kNtfsFileSystemTypes);
  return drive;
}

PosixDrive::~PosixDrive() {
  for (Folder* folder : open_folders_) ::close(folder->fd);
  ::close(root_fd_);
}

PosixDrive::Entry& PosixDrive::At(Place place) {
  return place.folder ? place.folder->entries[place.index] : root_entry_;
}

PosixDrive::Place PosixDrive::Target(Place place) {
  Entry& entry = At(place);
  return entry.is_link ? entry.target() : place;
}

Result<int> PosixDrive::FolderFd(Folder& folder) {
  if (folder.fd >= 0) return folder.fd;
  Result<int> parent_fd = FolderFd(*folder.parent);
  if (!parent_fd) return parent_fd;
  // O_NOFOLLOW: a folder that has become a link since it was examined is not entered.
  int fd = ::openat(*parent_fd, folder.host_name.c_str(), kFolderFlags | O_NOFOLLOW);
  if (fd < 0) return std::unexpected(ErrorFromErrno(errno, "open folder " + folder.host_name));
  folder.fd = fd;
  open_folders_.push_back(&folder);
  return fd;
}

Result<UniqueFd> PosixDrive::ReopenByPath(const Folder& folder) {
  std::vector<const Folder*> path;
  for (const Folder* at = &folder; at->parent != nullptr; at = at->parent) path.push_back(at);
  UniqueFd fd(::fcntl(root_fd_, F_DUPFD_CLOEXEC, 0));
  if (fd.get() < 0) return std::unexpected(ErrorFromErrno(errno, "reopen the drive root"));
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    UniqueFd next(::openat(fd.get(), (*it)->host_name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (next.get() < 0) {
      const int error = errno;
      if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        return Fail(ErrorCode::kChanged, "no longer reached by its path: " + (*it)->host_name);
      return std::unexpected(ErrorFromErrno(error, "open folder " + (*it)->host_name));
    }
    fd = std::move(next);
  }
  return fd;
}

void PosixDrive::CloseSpareFolders() {
  if (open_folders_.size() <= kSpareFolderLimit) return;
  for (Folder* folder : open_folders_) {
    ::close(folder->fd);
    folder->fd = -1;
  }
  open_folders_.clear();
}

Result<void> PosixDrive::Load(Folder& folder) {
  if (folder.loaded) return {};
  if (folder.list_error) return std::unexpected(*folder.list_error);
  Result<int> fd = FolderFd(folder);
  if (!fd) return std::unexpected(fd.error());
  // From here on a failure is the listing's: the folder itself could be opened, so it is
  // kept as unlistable for this scan and answers exact names only.
  auto unlistable = [&](int error, std::string_view what) -> Result<void> {
    folder.list_error = ErrorFromErrno(error, std::string(what) + " " + folder.host_name);
    return std::unexpected(*folder.list_error);
  };
  // A descriptor of its own, so reading the folder moves no shared offset.
  int list_fd = ::openat(*fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return unlistable(errno, "list folder");
  DIR* dir = ::fdopendir(list_fd);
  if (dir == nullptr) {
    int error = errno;
    ::close(list_fd);
    return unlistable(error, "list folder");
  }
  // Names first, all in a few blocks, decoded straight into the folder's names; the
  // entries once they are in listing order.
  std::vector<std::size_t> host_offsets;
  std::string host_names;
  FolderNames names;
  while (true) {
    errno = 0;
    const dirent* item = ::readdir(dir);
    if (item == nullptr) break;
    std::string_view host_name = item->d_name;
    if (host_name == "." || host_name == "..") continue;
    host_offsets.push_back(host_names.size());
    host_names.append(host_name);
    host_names.push_back('\0');
    const std::size_t start = names.text().size();
    AppendHostName(host_name, names.text());
    names.AddAppended(start);
  }
  int error = errno;
  ::closedir(dir);
  if (error != 0) return unlistable(error, "list folder");

  const std::vector<std::uint32_t> order = names.Sort();
  folder.names = std::move(names);
  host_names.shrink_to_fit();  // kept for the whole scan: no room to grow
  folder.host_names = std::move(host_names);
  folder.entries.resize(order.size());
  for (std::uint32_t i = 0; i < order.size(); ++i)
    folder.entries[i].host_name = folder.host_names.data() + host_offsets[order[i]];
  folder.loaded = true;
  return {};
}

Result<std::optional<std::uint32_t>> PosixDrive::Find(Folder& folder, std::u16string_view name,
                                                      bool fold_case) {
  if (Result<void> loaded = Load(folder); !loaded) {
    if (!folder.list_error) return std::unexpected(loaded.error());  // not even opened
    return Probe(folder, name);
  }
  return fold_case ? folder.names.Lookup(name) : folder.names.FindExact(name);
}

Result<std::optional<std::uint32_t>> PosixDrive::Probe(Folder& folder, std::u16string_view name) {
  if (std::optional<std::uint32_t> known = folder.names.Known(name)) {
    if (folder.names.Forgotten(*known)) return std::nullopt;  // this scan deleted it
    return known;
  }
  std::optional<std::string> host_name = EncodeHostName(name);
  if (!host_name) return std::nullopt;  // no host name decodes to it
  Result<int> fd = FolderFd(folder);
  if (!fd) return std::unexpected(fd.error());
  struct stat st;
  if (::fstatat(*fd, host_name->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // Not under this exact name; under another letter case it may still be there, unseen.
    if (errno == ENOENT) return std::unexpected(*folder.list_error);
    return std::unexpected(ErrorFromErrno(errno, "look up " + *host_name));
  }
  const std::string& kept = folder.probed.emplace_back(std::move(*host_name));
  folder.entries.emplace_back().host_name = kept.c_str();
  return folder.names.Insert(name);  // at the entry's index
}

ssize_t PosixDrive::ReadXattrOnce(int folder_fd, const char* name, const char* attribute,
                                  std::span<char> value) {
#if defined(__x86_64__) || defined(__aarch64__)
  // getxattrat(2) looks the name up from the folder's descriptor like fstatat does; hosts
  // from Linux 6.13 on have it. Older ones (or a sandbox that forbids it) answer ENOSYS or
  // EPERM, and the /proc route below is used from then on.
  if (xattr_at_) {
    constexpr long kGetxattrat = 464;
    struct {
      std::uint64_t value;
      std::uint32_t size;
      std::uint32_t flags;
    } args{reinterpret_cast<std::uintptr_t>(value.data()), static_cast<std::uint32_t>(value.size()),
           0};
    long size =
        ::syscall(kGetxattrat, folder_fd, name, AT_SYMLINK_NOFOLLOW, attribute, &args, sizeof args);
    if (size >= 0 || (errno != ENOSYS && errno != EPERM)) return size;
    xattr_at_ = false;
  }
#endif
  // The folder's descriptor seen through /proc names the file without a host path, so
  // nothing outside the drive can be reached through a renamed folder on the way.
  const std::string path = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + name;
  return ::lgetxattr(path.c_str(), attribute, value.data(), value.size());
}

ssize_t PosixDrive::ReadXattr(int folder_fd, const char* name, const char* attribute) {
  if (xattr_value_.empty()) xattr_value_.resize(256);
  while (true) {
    ssize_t size = ReadXattrOnce(folder_fd, name, attribute, xattr_value_);
    if (size >= 0 || errno != ERANGE || xattr_value_.size() >= kLargestXattr) return size;
    // Longer than the buffer: a larger one, then read again (the value may have grown).
    xattr_value_.resize(std::min(2 * xattr_value_.size(), kLargestXattr));
  }
}

Result<DosAttributes> PosixDrive::ReadAttributes(int folder_fd, const char* name, mode_t mode) {
  // The value in no known form, or (`errno`) the host refusing to read it, in its words.
  auto cannot_tell = [&](const char* attribute, const char* why) {
    return Fail(ErrorCode::kUnknownAttributes, std::string(attribute) + " of " + name + ": " + why);
  };
  auto cannot_read = [&](const char* attribute) {
    const char* words = std::strerror(errno);
    return std::unexpected(Error{ErrorCode::kUnknownAttributes,
                                 std::string(attribute) + " of " + name + ": " + words, words});
  };
  DosAttributes attributes = 0;
  if (user_xattrs_) {
    ssize_t size = ReadXattr(folder_fd, name, kDosAttribXattr);
    if (size >= 0) {
      auto parsed = ParseDosAttrib({xattr_value_.data(), static_cast<std::size_t>(size)});
      if (!parsed) return cannot_tell(kDosAttribXattr, "a value in no known form");
      attributes |= *parsed;
    } else if (errno == ENOTSUP) {
      user_xattrs_ = false;  // this file system keeps none; stop asking
    } else if (errno != ENODATA) {
      return cannot_read(kDosAttribXattr);
    }
  }
  if (ntfs_attributes_) {
    ssize_t size = ReadXattr(folder_fd, name, kNtfsAttribXattr);
    if (size >= 0) {
      auto parsed = ParseNtfsAttribBe({xattr_value_.data(), static_cast<std::size_t>(size)});
      if (!parsed) return cannot_tell(kNtfsAttribXattr, "a value in no known form");
      attributes |= *parsed;
    } else if (errno != ENODATA && errno != ENOTSUP) {
      return cannot_read(kNtfsAttribXattr);
    }
  }
  if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kDosReadOnly;
  return attributes;
}

void PosixDrive::SetAttributes(Entry& entry, const Result<DosAttributes>& attributes, mode_t mode) {
  entry.attributes_known = attributes.has_value();
  // Unknown ones still carry what the mode tells: a file without write bits is read-only.
  entry.attributes =
      attributes.value_or((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? kDosReadOnly : 0);
}

Result<void> PosixDrive::Examine(Folder& folder, std::uint32_t index, int depth) {
  if (folder.entries[index].examined) return {};
  Result<int> fd = FolderFd(folder);
  if (!fd) return std::unexpected(fd.error());
  {
    Entry& entry = folder.entries[index];
    entry.examined = true;
    entry.kind = Kind::kAbsent;
  }
  struct stat st;
  if (::fstatat(*fd, folder.entries[index].host_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      // Listed, but the host will not say what it is: neither absent nor anything to open.
      folder.entries[index].kind = Kind::kUnreadable;
      folder.entries[index].error_number = errno;
    }
    return {};
  }
  folder.entries[index].identity = IdentityOf(st);
  if (S_ISLNK(st.st_mode)) {
    folder.entries[index].is_link = true;
    std::optional<Place> target = FollowLink(folder, index, depth);
    // Taken only now: following the link may have added entries to this very folder.
    Entry& entry = folder.entries[index];
    if (!target) return {};
    const Entry& reached = At(*target);
    entry.reach = std::make_unique<Reach>();
    entry.reach->target = *target;
    entry.reach->folder = reached.folder();
    entry.kind = reached.kind;
    entry.size = reached.size;
    entry.attributes = reached.attributes;
    entry.attributes_known = reached.attributes_known;
    return {};
  }
  Entry& entry = folder.entries[index];
  if (S_ISREG(st.st_mode)) {
    entry.kind = Kind::kFile;
    entry.size = static_cast<std::uint64_t>(st.st_size);
    SetAttributes(entry, ReadAttributes(*fd, entry.host_name, st.st_mode), st.st_mode);
  } else if (S_ISDIR(st.st_mode)) {
    entry.kind = Kind::kFolder;
    SetAttributes(entry, ReadAttributes(*fd, entry.host_name, st.st_mode), st.st_mode);
    entry.reach = std::make_unique<Reach>();
    Folder& own = *(entry.reach->own_folder = std::make_unique<Folder>());
    own.parent = &folder;
    own.host_name = entry.host_name;
    own.self = {&folder, index};
    entry.reach->folder = &own;
  } else {
    entry.kind = Kind::kOther;
  }
  return {};
}

std::optional<PosixDrive::Place> PosixDrive::FollowLink(Folder& folder, std::uint32_t index,
                                                        int depth) {
  if (depth >= kMaxLinkDepth) return std::nullopt;
  Result<int> fd = FolderFd(folder);
  if (!fd) return std::nullopt;
  char buffer[PATH_MAX];
  ssize_t length = ::readlinkat(*fd, folder.entries[index].host_name, buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
  std::string_view target(buffer, static_cast<std::size_t>(length));

  Folder* at = &folder;
  if (target.front() == '/') {
    std::optional<std::string_view> inside;
    for (const std::string& root : root_paths_) {
      if (root == "/") {
        inside = target;
      } else if (target.starts_with(root) &&
                 (target.size() == root.size() || target[root.size()] == '/')) {
        inside = target.substr(root.size());
      }
      if (inside) break;
    }
    if (!inside) return std::nullopt;  // leads out of the drive
    at = &root_;
    target = *inside;
  }

  Place place = at->self;
  bool at_file = false;
  while (!target.empty()) {
    std::size_t slash = target.find('/');
    std::string_view component = target.substr(0, slash);
    target = slash == std::string_view::npos ? std::string_view{} : target.substr(slash + 1);
    if (component.empty() || component == ".") continue;
    if (at_file) return std::nullopt;  // "file/name" names nothing
    if (component == "..") {
      if (at->parent == nullptr) return std::nullopt;  // climbs out of the drive
      at = at->parent;
      place = at->self;
      continue;
    }
    // Decoding is one to one, so the exact name finds the very host name.
    Result<std::optional<std::uint32_t>> found = Find(*at, DecodeHostName(component), false);
    if (!found || !*found || !Examine(*at, **found, depth + 1)) return std::nullopt;
    Entry& next = at->entries[**found];
    if (next.kind == Kind::kAbsent) return std::nullopt;
    if (next.kind == Kind::kFolder) {
      at = next.folder();
      place = at->self;
    } else {
      place = next.is_link ? next.target() : Place{at, **found};
      at_file = true;
    }
  }
  return place;
}

Result<PosixDrive::Resolved> PosixDrive::Resolve(const std::vector<std::u16string>& components) {
  CloseSpareFolders();
  return WalkPath<PosixDrive>(
      root_, components, [this](Folder& folder, std::u16string_view name) -> Result<std::uint32_t> {
        Result<std::optional<std::uint32_t>> found = Find(folder, name, true);
        if (!found) return std::unexpected(std::move(found.error()));
        if (!*found) return Fail(ErrorCode::kNotFound, "no such entry");
        if (Result<void> examined = Examine(folder, **found, 0); !examined)
          return std::unexpected(examined.error());
        const Entry& entry = folder.entries[**found];
        if (entry.kind == Kind::kUnreadable)
          return std::unexpected(
              ErrorFromErrno(entry.error_number, "examine " + std::string(entry.host_name)));
        return **found;
      });
}

Result<void> PosixDrive::ExamineAll(Folder& folder) {
  if (folder.all_examined) return {};
  if (Result<void> loaded = Load(folder); !loaded) return loaded;
  for (std::uint32_t i = 0; i < folder.entries.size(); ++i) {
    if (Result<void> examined = Examine(folder, i, 0); !examined) return examined;
    // A listing that leaves out what it could not look at would skip it in silence.
    const Entry& entry = folder.entries[i];
    if (entry.kind == Kind::kUnreadable)
      return std::unexpected(
          ErrorFromErrno(entry.error_number, "examine " + std::string(entry.host_name)));
  }
  folder.all_examined = true;
  return {};
}

}  // namespace orvinta
