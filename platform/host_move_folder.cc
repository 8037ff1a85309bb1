#include "platform/host_move_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/move_manifest.h"
#include "platform/posix_error.h"
#include "platform/sha256.h"

namespace orvinta {
namespace {

// Read and written at once while a file is copied or hashed.
constexpr std::size_t kChunk = 1 << 20;
// Tries at a free temporary name before giving up.
constexpr int kTemporaryNameTries = 16;
// Stored files can be read and changed by their owner only, and run by nobody.
constexpr mode_t kStoredMode = 0600;
constexpr mode_t kExecuteBits = S_IXUSR | S_IXGRP | S_IXOTH;

std::unexpected<Error> FromErrno(std::string_view what) {
  return std::unexpected(ErrorFromErrno(errno, what));
}

// Reads the whole file at `fd` from its start, whatever its offset, and gives it chunk by
// chunk to `take`, which may fail; answers how many bytes there were. A failed read is
// named by `what`.
template <typename Take>
Result<std::uint64_t> ReadChunks(int fd, std::string_view what, Take take) {
  std::vector<char> buffer(kChunk);
  std::uint64_t size = 0;
  while (true) {
    const ssize_t count = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(size));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FromErrno(what);
    if (count == 0) return size;
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
    if (Result<void> taken = take(chunk); !taken) return std::unexpected(taken.error());
    size += chunk.size();
  }
}

// The digest of the whole file at `fd`, read from its start whatever its offset; its size
// goes to `size`.
Result<std::string> DigestOf(int fd, std::uint64_t& size) {
  Sha256 sha;
  Result<std::uint64_t> read = ReadChunks(fd, "read", [&](std::string_view chunk) -> Result<void> {
    sha.Update(chunk);
    return {};
  });
  if (!read) return std::unexpected(read.error());
  size = *read;
  return sha.HexDigest();
}

Result<void> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FromErrno("write");
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

// ".orvq-<16 hexadecimal digits>.tmp": a name no stored file has.
std::string TemporaryName() {
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != sizeof random) {
    // Too early in boot for the entropy pool: the clock tells names apart well enough, and
    // O_EXCL refuses any name that is taken.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (std::size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(now >> (8 * i));
  }
  char name[40];
  std::snprintf(name, sizeof name, ".orvq-%02x%02x%02x%02x%02x%02x%02x%02x.tmp", random[0],
                random[1], random[2], random[3], random[4], random[5], random[6], random[7]);
  return name;
}

// A plain file of this user with no other name: nobody else can change it behind the
// folder's back.
bool OwnPlainFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// Fails when the folder at `folder` (its own status `st`) is, or lies inside, the folder
// of a mapped drive. Walks up through ".." to the root of the host, so another path to the
// same place (a link, a bind mount) is caught as well.
Result<void> CheckOutsideDrives(int folder, const DriveMap& drives) {
  struct Root {
    FileIdentity identity;
    char16_t letter;
  };
  std::vector<Root> roots;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const std::filesystem::path* root = drives.Find(letter);
    if (root == nullptr) continue;
    UniqueFd fd(::open(root->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0) roots.push_back({IdentityOf(st), letter});
  }
  UniqueFd at(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (at.get() < 0) return FromErrno("it cannot be opened");
  struct stat st;
  if (::fstat(at.get(), &st) != 0) return FromErrno("it cannot be examined");
  while (true) {
    for (const Root& root : roots) {
      if (root.identity.device == st.st_dev && root.identity.inode == st.st_ino) {
        std::string why = "it lies inside the folder of drive ";
        why += static_cast<char>(root.letter);
        why += ':';
        return Fail(ErrorCode::kAccessDenied, std::move(why));
      }
    }
    UniqueFd up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat up_st;
    if (up.get() < 0 || ::fstat(up.get(), &up_st) != 0)
      return FromErrno("cannot tell whether it lies inside a drive");
    if (up_st.st_dev == st.st_dev && up_st.st_ino == st.st_ino) return {};  // the root
    at = std::move(up);
    st = up_st;
  }
}

}  // namespace

Result<std::shared_ptr<HostMoveFolder>> HostMoveFolder::Open(const std::filesystem::path& folder,
                                                             const DriveMap& drives) {
  std::shared_ptr<HostMoveFolder> opened(new HostMoveFolder);
  std::error_code error;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 && errno == ENOENT) {
    // Made only outside every drive: not even an empty folder is left on a drive. The parent
    // is the one mkdir uses, taken from the path as given: "link/../q" is made beside the
    // link's target, not beside the link.
    std::string given = std::filesystem::absolute(folder, error).string();
    while (given.size() > 1 && given.back() == '/') given.pop_back();
    const std::filesystem::path parent = std::filesystem::path(given).parent_path();
    UniqueFd parent_fd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (parent_fd.get() < 0) return FromErrno("it cannot be made");
    if (auto outside = CheckOutsideDrives(parent_fd.get(), drives); !outside)
      return std::unexpected(outside.error());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return FromErrno("it cannot be made");
  }
  opened->folder_ = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened->folder_.get() < 0) {
    if (errno == ENOTDIR) return Fail(ErrorCode::kNotAFile, "it is not a folder");
    return FromErrno("it cannot be opened");
  }
  if (::fstat(opened->folder_.get(), &st) != 0) return FromErrno("it cannot be examined");
  opened->device_ = st.st_dev;
  // Where the folder really is, links and ".." resolved as the host resolved them.
  const std::filesystem::path real = std::filesystem::read_symlink(
      "/proc/self/fd/" + std::to_string(opened->folder_.get()), error);
  opened->display_path_ =
      (error ? std::filesystem::absolute(folder, error).lexically_normal() : real).string();
  while (opened->display_path_.size() > 1 && opened->display_path_.back() == '/')
    opened->display_path_.pop_back();
  if (auto outside = CheckOutsideDrives(opened->folder_.get(), drives); !outside)
    return std::unexpected(outside.error());

  // O_NONBLOCK: a FIFO in the manifest's place is refused, not waited on.
  opened->manifest_ = UniqueFd(
      ::openat(opened->folder_.get(), std::string(kManifestName).c_str(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kStoredMode));
  const int manifest = opened->manifest_.get();
  if (manifest < 0) {
    if (errno == ELOOP) return Fail(ErrorCode::kAccessDenied, "its manifest.jsonl is a link");
    return FromErrno("its manifest.jsonl cannot be opened for writing");
  }
  if (::fstat(manifest, &st) != 0) return FromErrno("its manifest.jsonl cannot be examined");
  if (!OwnPlainFile(st))
    return Fail(ErrorCode::kAccessDenied,
                "its manifest.jsonl is not a plain file of this user with one name");
  ::fcntl(manifest, F_SETFL, ::fcntl(manifest, F_GETFL) & ~O_NONBLOCK);
  return opened;
}

HostMoveFolder::Pending::~Pending() {
  if (!committed_) folder_.TakeBack(*this);
  if (locked_) ::flock(folder_.manifest_.get(), LOCK_UN);
}

std::string HostMoveFolder::Pending::stored_path() const {
  return folder_.display_path_ + "/" + name_;
}

Result<std::unique_ptr<HostMoveFolder::Pending>> HostMoveFolder::Begin(
    int source, const struct stat& st, std::u16string_view path, std::u16string_view threat) {
  std::unique_ptr<Pending> pending(new Pending(*this));
  while (::flock(manifest_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return FromErrno("lock the move folder");
  }
  pending->locked_ = true;

  Result<bool> linked = LinkIn(*pending, source, st);
  if (!linked) return std::unexpected(linked.error());
  if (!*linked) {
    if (auto copied = CopyIn(*pending, source, st); !copied) return std::unexpected(copied.error());
  }
  // The stored name reaches the disk before the drive's name goes.
  if (::fsync(folder_.get()) != 0) return FromErrno("flush the move folder");
  if (auto recorded = Record(*pending, path, threat); !recorded)
    return std::unexpected(recorded.error());
  return pending;
}

Result<bool> HostMoveFolder::LinkIn(Pending& pending, int source, const struct stat& st) {
  // Only a file of this user: every stored file then belongs to the user, as a trusted one
  // must (a file of another user that root moves is copied).
  const bool linkable = st.st_dev == device_ && st.st_nlink == 1 && st.st_uid == ::geteuid();
  if (!linkable) return false;
  Result<std::string> sha = DigestOf(source, pending.size_);
  if (!sha) return std::unexpected(sha.error());
  pending.sha256_ = std::move(*sha);
  pending.name_ = StoredName(pending.sha256_);
  Result<bool> held = HeldByTrustedFile(pending.name_, pending.sha256_);
  if (!held) return std::unexpected(held.error());
  if (*held) return true;
  // The open file itself, by its descriptor: never whatever its name leads to by now.
  const std::string self = "/proc/self/fd/" + std::to_string(source);
  if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), pending.name_.c_str(), AT_SYMLINK_FOLLOW) !=
      0) {
    if (errno != EEXIST) return false;  // no link here (no /proc, refused): copy it
    held = HeldByTrustedFile(pending.name_, pending.sha256_);
    if (!held) return std::unexpected(held.error());
    if (!*held) return Fail(ErrorCode::kIo, "the stored name came and went: " + pending.name_);
    return true;
  }
  pending.created_ = true;
  pending.stored_ = IdentityOf(st);
  pending.linked_source_ = UniqueFd(::fcntl(source, F_DUPFD_CLOEXEC, 0));
  pending.source_mode_ = st.st_mode & 07777;
  if (pending.linked_source_.get() < 0) return FromErrno("keep the file open");
  struct stat now;
  if (::fchmod(source, kStoredMode) != 0 || ::fstat(source, &now) != 0)
    return FromErrno("take the execute bits off the stored file");
  if ((now.st_mode & kExecuteBits) != 0)
    return Fail(ErrorCode::kAccessDenied, "the move folder keeps execute bits on its files");
  return true;
}

Result<void> HostMoveFolder::CopyIn(Pending& pending, int source, const struct stat& st) {
  struct statvfs room;
  if (::fstatvfs(folder_.get(), &room) != 0) return FromErrno("measure the move folder's room");
  const std::uint64_t free_bytes = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
  if (free_bytes < static_cast<std::uint64_t>(st.st_size))
    return Fail(ErrorCode::kIo, "the move folder has room for " + std::to_string(free_bytes) +
                                    " bytes, the file holds " + std::to_string(st.st_size));

  UniqueFd copy;
  for (int tries = 0; copy.get() < 0; ++tries) {
    std::string name = TemporaryName();
    copy = UniqueFd(::openat(folder_.get(), name.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStoredMode));
    if (copy.get() >= 0) {
      pending.temporary_ = std::move(name);
    } else if (errno != EEXIST || tries + 1 == kTemporaryNameTries) {
      return FromErrno("make a file in the move folder");
    }
  }
  struct stat copy_st;
  if (::fstat(copy.get(), &copy_st) != 0) return FromErrno("examine the copy");
  if ((copy_st.st_mode & kExecuteBits) != 0)
    return Fail(ErrorCode::kAccessDenied, "the move folder keeps execute bits on its files");

  Sha256 sha;
  Result<std::uint64_t> size =
      ReadChunks(source, "read the file", [&](std::string_view chunk) -> Result<void> {
        sha.Update(chunk);
        if (auto written = WriteAll(copy.get(), chunk); !written) {
          Error error = written.error();
          error.detail = "copy into the move folder: " + error.detail;
          return std::unexpected(std::move(error));
        }
        return {};
      });
  if (!size) return std::unexpected(size.error());
  pending.size_ = *size;
  pending.sha256_ = sha.HexDigest();
  if (::fsync(copy.get()) != 0) return FromErrno("flush the copy");
  // What reached the disk is what was read: the copy, read back (from the disk where the
  // host lets its cache go), has the same digest.
  ::posix_fadvise(copy.get(), 0, 0, POSIX_FADV_DONTNEED);
  std::uint64_t copied_size = 0;
  Result<std::string> copied = DigestOf(copy.get(), copied_size);
  if (!copied) return std::unexpected(copied.error());
  if (*copied != pending.sha256_ || copied_size != *size)
    return Fail(ErrorCode::kIo, "the copy read back differs from the file");
  pending.stored_ = IdentityOf(copy_st);
  pending.name_ = StoredName(pending.sha256_);
  return NameCopy(pending);
}

Result<void> HostMoveFolder::NameCopy(Pending& pending) {
  const int folder = folder_.get();
  Result<bool> held = HeldByTrustedFile(pending.name_, pending.sha256_);
  if (!held) return std::unexpected(held.error());
  if (!*held) {
    // Never over another file: a name taken meanwhile is looked at like any other.
    int named = ::renameat2(folder, pending.temporary_.c_str(), folder, pending.name_.c_str(),
                            RENAME_NOREPLACE);
    if (named == 0) {
      pending.temporary_.clear();  // it is the stored name now
    } else if (errno == EINVAL) {
      // A file system without the flag: a second name, then the temporary one goes.
      named = ::linkat(folder, pending.temporary_.c_str(), folder, pending.name_.c_str(), 0);
    }
    if (named == 0) {
      pending.created_ = true;
    } else if (errno != EEXIST) {
      return FromErrno("name the copy in the move folder");
    } else {
      held = HeldByTrustedFile(pending.name_, pending.sha256_);
      if (!held) return std::unexpected(held.error());
      if (!*held) return Fail(ErrorCode::kIo, "the stored name came and went: " + pending.name_);
    }
  }
  // A second name made, or none needed: the temporary name goes.
  if (!pending.temporary_.empty()) ::unlinkat(folder, pending.temporary_.c_str(), 0);
  pending.temporary_.clear();
  return {};
}

Result<bool> HostMoveFolder::HeldByTrustedFile(const std::string& name, std::string_view sha256) {
  UniqueFd fd(::openat(folder_.get(), name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    return Fail(ErrorCode::kIo, "something else holds the stored name " + name);
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return FromErrno("examine " + name);
  if (!OwnPlainFile(st))
    return Fail(ErrorCode::kIo, "the stored name is held by no plain file of this user: " + name);
  std::uint64_t size = 0;
  Result<std::string> held = DigestOf(fd.get(), size);
  if (!held) return std::unexpected(held.error());
  if (*held != sha256) return Fail(ErrorCode::kIo, "another content holds the stored name " + name);
  return true;
}

Result<void> HostMoveFolder::Record(Pending& pending, std::u16string_view path,
                                    std::u16string_view threat) {
  const int manifest = manifest_.get();
  struct stat manifest_st;
  if (::fstat(manifest, &manifest_st) != 0) return FromErrno("examine manifest.jsonl");
  pending.manifest_length_ = manifest_st.st_size;
  pending.recorded_ = true;  // from here on a failure takes back whatever part was written
  const std::string line =
      ManifestLine({.path = path,
                    .size = pending.size_,
                    .sha256 = pending.sha256_,
                    .threat = threat,
                    .time = std::chrono::system_clock::now()});
  if (auto written = WriteAll(manifest, line); !written) {
    Error error = written.error();
    error.detail = "manifest.jsonl: " + error.detail;
    return std::unexpected(std::move(error));
  }
  if (::fsync(manifest) != 0) return FromErrno("flush manifest.jsonl");
  return {};
}

void HostMoveFolder::TakeBack(Pending& pending) {
  const int folder = folder_.get();
  if (pending.recorded_ && ::ftruncate(manifest_.get(), pending.manifest_length_) == 0)
    ::fsync(manifest_.get());
  if (!pending.temporary_.empty()) ::unlinkat(folder, pending.temporary_.c_str(), 0);
  if (pending.created_) {
    // Only the file this move put there: a name that leads elsewhere by now is left alone.
    struct stat st;
    if (::fstatat(folder, pending.name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == pending.stored_.device && st.st_ino == pending.stored_.inode)
      ::unlinkat(folder, pending.name_.c_str(), 0);
  }
  if (pending.linked_source_.get() >= 0) ::fchmod(pending.linked_source_.get(), pending.source_mode_);
}

}  // namespace orvinta
