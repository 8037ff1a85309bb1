#include "platform/posix_put_back.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "platform/host_name.h"
#include "platform/kept_place.h"
#include "platform/move_manifest.h"
#include "platform/posix_error.h"
#include "platform/posix_file_copy.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Tries at a free temporary name before giving up.
constexpr int kTemporaryNameTries = 16;
// A file put back without the metadata a manifest of an earlier version did not keep.
constexpr mode_t kPlainMode = 0644;
// The permission bits a file gets back: set-user-ID, set-group-ID and sticky never come
// back, whatever a line says (no move of a Windows drive's file needs them).
constexpr mode_t kModeBitsPutBack = 0777;

mode_t ModeToPutBack(const std::optional<KeptMetadata>& metadata) {
  return (metadata ? metadata->mode : kPlainMode) & kModeBitsPutBack;
}

// The entry of `folder` whose name equals `name` but for letter case, the first of them in
// the drive's listing order; nullopt when there is none.
Result<std::optional<PosixCallName>> FindFolded(int folder, const PosixCallName& name) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return FailedTo("list the folder for " + EscapeHostPath(name.bytes()));
  }
  const std::u16string wanted = DecodeHostName(name.bytes());
  const std::u16string upper = UpperCase(wanted);
  std::optional<PosixCallName> found;
  std::u16string found_name;
  for (const dirent* item; (item = ::readdir(dir)) != nullptr;) {
    const std::u16string candidate = DecodeHostName(item->d_name);
    if (UpperCase(candidate) != upper) continue;
    std::optional<PosixCallName> listed = PosixCallName::Of(item->d_name);
    if (listed && (!found || ListingLess(upper, candidate, upper, found_name))) {
      found = std::move(listed);
      found_name = candidate;
    }
  }
  ::closedir(dir);
  return found;
}

// The names of `host_path` as the host's calls take them; nothing when one is no name the
// calls read as it stands.
std::optional<std::vector<PosixCallName>> CallNames(std::string_view host_path) {
  std::vector<PosixCallName> names;
  for (const std::string& name : HostPathNames(host_path)) {
    std::optional<PosixCallName> call_name = PosixCallName::Of(name);
    if (!call_name) return std::nullopt;
    names.push_back(std::move(*call_name));
  }
  return names;
}

std::unexpected<Error> Taken(std::string_view path) {
  return OwnWords(ErrorCode::kNotEmpty, Msg("its place is taken: {0}"), {EscapeHostPath(path)});
}


// A folder reached from the drive's folder, and the host path of the names walked to it.
struct WalkedFolder {
  UniqueFd fd;
  std::string path;  // "windows/system32/", each name followed by "/"; "" for the drive's folder
};

// Walks from `drive_root` through the folders `names`, each by its exact name or, where that
// is missing, the first that differs only in letter case; with `make`, a folder missing
// altogether is made (mode 0755), else it fails with kNotFound. No link is passed.
Result<WalkedFolder> WalkToFolder(int drive_root, std::span<const PosixCallName> names, bool make) {
  UniqueFd at(::fcntl(drive_root, F_DUPFD_CLOEXEC, 0));
  if (at.get() < 0) return FailedTo("open the drive's folder");
  std::string walked;
  for (PosixCallName name : names) {
    struct stat st;
    if (::fstatat(at.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return FailedTo("examine " + EscapeHostPath(walked + name.bytes()));
      Result<std::optional<PosixCallName>> folded = FindFolded(at.get(), name);
      if (!folded) return std::unexpected(folded.error());
      if (*folded) {
        name = std::move(**folded);
      } else if (!make) {
        return OwnWords(ErrorCode::kNotFound, Msg("no folder {0}"),
                        {EscapeHostPath(walked + name.bytes())});
      } else if (::mkdirat(at.get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
        return FailedTo("make the folder " + EscapeHostPath(walked + name.bytes()));
      }
      if (::fstatat(at.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FailedTo("examine " + EscapeHostPath(walked + name.bytes()));
    }
    walked += name.bytes() + "/";
    if (S_ISLNK(st.st_mode))
      return OwnWords(ErrorCode::kThroughLink, Msg("a link on the way: {0}"),
                      {EscapeHostPath(walked)});
    if (!S_ISDIR(st.st_mode)) return Taken(walked);
    UniqueFd next(::openat(at.get(), name.c_str(), kFolderFlags));
    if (next.get() < 0) return FailedTo("open the folder " + EscapeHostPath(walked));
    at = std::move(next);
  }
  return WalkedFolder{std::move(at), std::move(walked)};
}

// The entry of `folder` named `name`, or the first that differs only in letter case; nullopt
// when there is none.
Result<std::optional<PosixCallName>> EntryOf(int folder, const PosixCallName& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  if (errno != ENOENT) return FailedTo("examine " + EscapeHostPath(name.bytes()));
  return FindFolded(folder, name);
}

}  // namespace

Result<PutBackPlace> FreePlace(int drive_root, std::string_view host_path) {
  std::optional<std::vector<PosixCallName>> names = CallNames(host_path);
  if (!names)
    return OwnWords(ErrorCode::kNotFound, Msg("no place on a drive: {0}"),
                    {EscapeHostPath(host_path)});
  Result<WalkedFolder> folder =
      WalkToFolder(drive_root, std::span(*names).first(names->size() - 1), /*make=*/true);
  if (!folder) return std::unexpected(folder.error());
  const PosixCallName& name = names->back();
  Result<std::optional<PosixCallName>> taker = EntryOf(folder->fd.get(), name);
  if (!taker) return std::unexpected(taker.error());
  if (*taker) return Taken(folder->path + (*taker)->bytes());
  std::string folder_path = folder->path;
  if (!folder_path.empty()) folder_path.pop_back();
  return PutBackPlace{std::move(folder->fd), name, std::move(folder_path)};
}

PlaceNow ExaminePlace(int drive_root, std::string_view host_path, bool digest) {
  using Kind = PlaceNow::Kind;
  const std::optional<std::vector<PosixCallName>> names = CallNames(host_path);
  if (!names) return PlaceNow::Of(Kind::kOther);
  Result<WalkedFolder> folder =
      WalkToFolder(drive_root, std::span(*names).first(names->size() - 1), /*make=*/false);
  if (!folder) {
    return PlaceNow::Of(folder.error().code == ErrorCode::kNotFound ? Kind::kNoFolder : Kind::kOther);
  }
  Result<std::optional<PosixCallName>> entry = EntryOf(folder->fd.get(), names->back());
  if (!entry) return PlaceNow::Of(Kind::kOther);
  if (!*entry) return PlaceNow::Of(Kind::kAbsent);
  UniqueFd file(::openat(folder->fd.get(), (*entry)->c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return PlaceNow::Of(Kind::kOther);
  PlaceNow now = PlaceNow::Of(Kind::kPlainFile);
  now.file = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  now.size = static_cast<std::uint64_t>(st.st_size);
  now.mtime = {st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec)};
  if (digest) {
    std::uint64_t size = 0;
    Result<std::string> sha = DigestOf(file.get(), size);
    if (!sha) return PlaceNow::Of(Kind::kOther);
    now.sha256 = std::move(*sha);
  }
  return now;
}

void RemoveTemporaryAt(int drive_root, std::string_view folder, std::string_view name) {
  std::vector<PosixCallName> names;
  if (!folder.empty()) {
    std::optional<std::vector<PosixCallName>> folder_names = CallNames(folder);
    if (!folder_names) return;
    names = std::move(*folder_names);
  }
  const std::optional<PosixCallName> temporary = PosixCallName::Of(name);
  Result<WalkedFolder> walked = WalkToFolder(drive_root, names, /*make=*/false);
  struct stat st;
  if (!temporary || !walked ||
      ::fstatat(walked->fd.get(), temporary->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return;
  ::unlinkat(walked->fd.get(), temporary->c_str(), 0);
  ::fsync(walked->fd.get());
}

bool HoldsAlready(int drive_root, std::string_view host_path, const MoveRecord& record) {
  const std::optional<std::vector<PosixCallName>> names = CallNames(host_path);
  if (!names) return false;
  UniqueFd at(::fcntl(drive_root, F_DUPFD_CLOEXEC, 0));
  for (std::size_t i = 0; at.get() >= 0 && i + 1 < names->size(); ++i)
    at = UniqueFd(::openat(at.get(), (*names)[i].c_str(), kFolderFlags));
  if (at.get() < 0) return false;
  UniqueFd file(::openat(at.get(), names->back().c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The owner and mode a restore gives: the recorded owner when root restores, else the one
  // who restores.
  const bool root = ::geteuid() == 0;
  const uid_t owner = root && record.metadata ? record.metadata->uid : ::geteuid();
  if (st.st_uid != owner || (root && record.metadata && st.st_gid != record.metadata->gid) ||
      (st.st_mode & 07777) != ModeToPutBack(record.metadata))
    return false;
  std::uint64_t read = 0;
  const Result<std::string> digest = DigestOf(file.get(), read);
  return digest && *digest == record.sha256 && read == record.size;
}

Result<void> PutInPlace(const PutBackPlace& place, int stored, std::string_view sha256,
                        const std::optional<KeptMetadata>& metadata, const PutSteps& steps) {
  const int folder = place.folder.get();
  // An unnamed file where the host has them, so a crash leaves nothing on the drive. Where it
  // has none (ntfs-3g), a temporary name the journal names first, so that whoever next holds
  // the move folder removes what a crash left.
  std::string temporary;
  UniqueFd file(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  for (int tries = 0; file.get() < 0; ++tries) {
    temporary = TemporaryName();
    if (auto journaled = steps.journal(temporary, std::nullopt); !journaled) return journaled;
    file = UniqueFd(::openat(folder, temporary.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0 && (errno != EEXIST || tries + 1 == kTemporaryNameTries))
      return FailedTo("make a file in the folder");
  }
  auto drop = [&](std::unexpected<Error> error) {
    if (!temporary.empty()) ::unlinkat(folder, temporary.c_str(), 0);
    return error;
  };
  Result<CopiedContent> copied = CopyContent(stored, file.get());
  if (!copied) return drop(std::unexpected(copied.error()));
  if (copied->sha256 != sha256)
    return drop(OwnWords(ErrorCode::kChanged, Msg("the kept copy changed while it was put back")));
  if (metadata) {
    if (::geteuid() == 0 && ::fchown(file.get(), metadata->uid, metadata->gid) != 0)
      return drop(FailedTo("give the file its owner"));
    if (auto set = WriteDriveXattrs(file.get(), metadata->xattrs); !set)
      return drop(std::unexpected(set.error()));
  }
  const timespec times[2] = {
      {0, UTIME_NOW},
      metadata ? timespec{static_cast<time_t>(metadata->mtime.seconds),
                          static_cast<long>(metadata->mtime.nanoseconds)}
               : timespec{0, UTIME_NOW}};
  if (::fchmod(file.get(), ModeToPutBack(metadata)) != 0 ||
      ::futimens(file.get(), times) != 0 || ::fsync(file.get()) != 0)
    return drop(FailedTo("finish the file"));
  if (!temporary.empty()) {
    // The journal knows the file it wrote before its name appears: a crash after that is
    // finished by whoever next holds the move folder.
    struct stat st;
    if (::fstat(file.get(), &st) != 0) return drop(FailedTo("examine the file"));
    if (auto journaled = steps.journal(temporary, JournaledFile{static_cast<std::uint64_t>(st.st_dev),
                                                                static_cast<std::uint64_t>(st.st_ino)});
        !journaled)
      return drop(std::unexpected(journaled.error()));
  }
  steps.reached(MoveStep::kPutting);
  // The name last, and never over another.
  int named;
  if (temporary.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    named = ::linkat(AT_FDCWD, self.c_str(), folder, place.name.c_str(), AT_SYMLINK_FOLLOW);
  } else {
    named = ::renameat2(folder, temporary.c_str(), folder, place.name.c_str(), RENAME_NOREPLACE);
    if (named != 0 && errno == EINVAL)
      named = ::linkat(folder, temporary.c_str(), folder, place.name.c_str(), 0);
  }
  if (named != 0) {
    const int error = errno;
    drop(std::unexpected(Error{}));
    if (error == EEXIST) return Taken(place.name.bytes());
    errno = error;
    return FailedTo("name the file");
  }
  if (!temporary.empty()) ::unlinkat(folder, temporary.c_str(), 0);  // left by a second name
  UniqueFd flush(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (flush.get() < 0 || ::fsync(flush.get()) != 0) return FailedTo("flush the folder");
  steps.reached(MoveStep::kPut);
  return {};
}

}  // namespace orvinta
