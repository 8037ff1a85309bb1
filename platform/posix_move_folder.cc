#include "platform/posix_move_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/host_name.h"
#include "platform/kept_place.h"
#include "platform/move_journal.h"
#include "platform/posix_error.h"
#include "platform/posix_file_copy.h"
#include "platform/posix_mounts.h"
#include "platform/posix_put_back.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

// Tries at a free temporary name before giving up.
constexpr int kTemporaryNameTries = 16;
// Stored files can be read and changed by their owner only, and run by nobody.
constexpr mode_t kStoredMode = 0600;
// What TemporaryName makes: a name no stored file has.
constexpr std::string_view kTemporaryPrefix = ".orvq-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// The manifest line of the move under way, with what tells whether its file left the drive.
constexpr char kJournalName[] = ".orvq-journal";
// The largest journal read back: its header and one manifest line.
constexpr std::size_t kLargestJournal = 1 << 20;

// A plain file of this user with no other name: nobody else can change it behind the
// folder's back.
bool OwnPlainFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// The time as one number that tells two times apart, for the journal's and the drive's
// file: nanoseconds since 1970, wrapping (never overflowing) for a time 64 bits cannot hold.
std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u +
                                   static_cast<std::uint64_t>(time.tv_nsec));
}

// The absolute host path the descriptor `fd` stands for now; "" when the host cannot say.
std::string PathOf(int fd) {
  std::error_code error;
  const std::filesystem::path path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  return error ? std::string() : path.string();
}

// The host's words for the failed call that set errno.
std::string HostWords() { return std::strerror(errno); }

std::unexpected<MoveFolderRefusal> RefuseByHost(MoveFolderProblem problem) {
  return Refuse(problem, {}, HostWords());
}

// Reads the whole of a small file; fails with the host's words (a file larger than
// `largest` as one too large).
std::expected<std::string, std::string> ReadSmall(int fd, std::size_t largest) {
  std::string text;
  char buffer[65536];
  while (text.size() <= largest) {
    const ssize_t count = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::unexpected(HostWords());
    if (count == 0) return text;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return std::unexpected(std::strerror(EFBIG));
}

// Fails when the folder `folder` is, or lies inside, the folder of a mapped drive, however
// either is reached: walking up through ".." to the host's root catches another path to the
// same place (a link), and the volumes' own places catch a bind mount of a drive's folder or
// of one below it, and a second mount of a drive's volume.
MoveFolderResult<void> CheckOutsideDrives(int folder, const DriveMap& drives) {
  struct Root {
    FileIdentity identity;
    std::vector<VolumePlace> places;  // empty when the mount table cannot tell
    char16_t letter;
  };
  std::vector<Root> roots;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const std::filesystem::path* root = drives.Find(letter);
    if (root == nullptr) continue;
    UniqueFd fd(::open(root->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0)
      roots.push_back(
          {IdentityOf(st), PlacesBelow(fd.get()).value_or(std::vector<VolumePlace>{}), letter});
  }
  auto inside = [](char16_t letter) {
    return Refuse(MoveFolderProblem::kInsideDrive, {static_cast<char>(letter), ':'});
  };
  if (std::optional<std::vector<VolumePlace>> own = PlacesBelow(folder)) {
    for (const Root& root : roots) {
      for (const VolumePlace& region : root.places)
        if (Within(own->front(), region)) return inside(root.letter);
    }
  }
  UniqueFd at(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (at.get() < 0) return RefuseByHost(MoveFolderProblem::kCannotOpen);
  struct stat st;
  if (::fstat(at.get(), &st) != 0) return RefuseByHost(MoveFolderProblem::kCannotExamine);
  while (true) {
    for (const Root& root : roots) {
      if (root.identity.device == st.st_dev && root.identity.inode == st.st_ino)
        return inside(root.letter);
    }
    UniqueFd up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat up_st;
    if (up.get() < 0 || ::fstat(up.get(), &up_st) != 0)
      return RefuseByHost(MoveFolderProblem::kInsideUnknown);
    if (up_st.st_dev == st.st_dev && up_st.st_ino == st.st_ino) return {};  // the root
    at = std::move(up);
    st = up_st;
  }
}

}  // namespace

MoveFolderResult<std::shared_ptr<PosixMoveFolder>> PosixMoveFolder::Open(
    const std::filesystem::path& folder, const DriveMap& drives, bool make_missing) {
  std::shared_ptr<PosixMoveFolder> opened(new PosixMoveFolder);
  opened->drives_ = drives;
  std::error_code error;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 && errno == ENOENT) {
    if (!make_missing) return Refuse(MoveFolderProblem::kMissing);
    // Made only outside every drive: not even an empty folder is left on a drive. The parent
    // is the one mkdir uses, taken from the path as given: "link/../q" is made beside the
    // link's target, not beside the link.
    std::string given = std::filesystem::absolute(folder, error).string();
    while (given.size() > 1 && given.back() == '/') given.pop_back();
    const std::filesystem::path parent = std::filesystem::path(given).parent_path();
    UniqueFd parent_fd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (parent_fd.get() < 0) return RefuseByHost(MoveFolderProblem::kCannotMake);
    if (auto outside = CheckOutsideDrives(parent_fd.get(), drives); !outside)
      return std::unexpected(outside.error());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return RefuseByHost(MoveFolderProblem::kCannotMake);
  }
  opened->folder_ = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened->folder_.get() < 0) {
    if (errno == ENOTDIR) return Refuse(MoveFolderProblem::kNotAFolder);
    return RefuseByHost(MoveFolderProblem::kCannotOpen);
  }
  if (auto outside = CheckOutsideDrives(opened->folder_.get(), drives); !outside)
    return std::unexpected(outside.error());
  if (::fstat(opened->folder_.get(), &st) != 0)
    return RefuseByHost(MoveFolderProblem::kCannotExamine);
  // Another user who may write here could put anything under a name the folder will use.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return Refuse(MoveFolderProblem::kOthersMayWrite, mode);
  }

  // O_NONBLOCK: a FIFO in the manifest's place is refused, not waited on.
  opened->manifest_ = UniqueFd(::openat(
      opened->folder_.get(), std::string(kManifestName).c_str(),
      O_RDWR | O_APPEND | (make_missing ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
      kStoredMode));
  const int manifest = opened->manifest_.get();
  if (manifest < 0) {
    if (errno == ELOOP) return Refuse(MoveFolderProblem::kManifestIsLink);
    if (errno == ENOENT && !make_missing) return Refuse(MoveFolderProblem::kNoManifest);
    return RefuseByHost(MoveFolderProblem::kManifestNotWritable);
  }
  if (::fstat(manifest, &st) != 0)
    return RefuseByHost(MoveFolderProblem::kManifestCannotBeExamined);
  if (!OwnPlainFile(st)) return Refuse(MoveFolderProblem::kManifestNotOwnPlainFile);
  ::fcntl(manifest, F_SETFL, ::fcntl(manifest, F_GETFL) & ~O_NONBLOCK);
  // Before anything else: what a move that died left here is settled.
  if (auto locked = opened->Lock(); !locked) return std::unexpected(locked.error());
  MoveFolderResult<void> recovered = opened->Recover();
  opened->Unlock();
  if (!recovered) return std::unexpected(recovered.error());
  return opened;
}

std::string PosixMoveFolder::FolderPath() const {
  std::string path = PathOf(folder_.get());
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

MoveFolderResult<void> PosixMoveFolder::Lock() {
  while (::flock(manifest_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return RefuseByHost(MoveFolderProblem::kCannotLock);
  }
  return {};
}

void PosixMoveFolder::Unlock() { ::flock(manifest_.get(), LOCK_UN); }

MoveFolderResult<void> PosixMoveFolder::Recover() {
  const int folder = folder_.get();
  // The folder is held: a temporary file here belongs to a move that is gone.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (dir == nullptr) {
    const std::string words = HostWords();
    if (listing >= 0) ::close(listing);
    return Refuse(MoveFolderProblem::kCannotList, {}, words);
  }
  std::vector<std::string> left;
  for (const dirent* item; (item = ::readdir(dir)) != nullptr;) {
    const std::string_view name = item->d_name;
    if (name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix))
      left.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : left) ::unlinkat(folder, name.c_str(), 0);

  UniqueFd journal(
      ::openat(folder, kJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (journal.get() < 0) {
    if (errno == ENOENT) return {};
    return RefuseByHost(MoveFolderProblem::kJournalCannotBeOpened);
  }
  struct stat st;
  if (::fstat(journal.get(), &st) != 0 || !OwnPlainFile(st))
    return Refuse(MoveFolderProblem::kJournalNotOwnPlainFile);
  auto text = ReadSmall(journal.get(), kLargestJournal);
  if (!text) return Refuse(MoveFolderProblem::kJournalCannotBeRead, {}, text.error());
  if (auto settled = SettleJournal(*text); !settled) return settled;
  RemoveJournal();
  return {};
}

MoveFolderResult<void> PosixMoveFolder::SettleOwnMove(const JournalHead& head,
                                                      const std::string& line) {
  struct stat drive_file;
  const bool untouched = ::lstat(head.path.c_str(), &drive_file) == 0 &&
                         static_cast<std::uint64_t>(drive_file.st_dev) == head.volume &&
                         static_cast<std::uint64_t>(drive_file.st_ino) == head.file &&
                         static_cast<std::uint64_t>(drive_file.st_size) == head.size &&
                         Nanoseconds(drive_file.st_mtim) == head.time;
  if (!untouched) return AppendIfMissing(line);  // the file left its drive
  // The move never took the file: the copy it made goes, the line never was.
  struct stat stored;
  if (::fstatat(folder_.get(), head.stored.c_str(), &stored, AT_SYMLINK_NOFOLLOW) == 0 &&
      static_cast<std::uint64_t>(stored.st_dev) == head.copy_volume &&
      static_cast<std::uint64_t>(stored.st_ino) == head.copy_file)
    ::unlinkat(folder_.get(), head.stored.c_str(), 0);
  return {};
}

UniqueFd PosixMoveFolder::DriveRoot(char16_t letter) const {
  const std::filesystem::path* root = drives_.Find(letter);
  if (root == nullptr) return UniqueFd(-1);
  return UniqueFd(::open(root->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

PlaceNow PosixMoveFolder::Examine(char16_t drive, std::string_view host_path, bool digest) {
  const UniqueFd root = DriveRoot(drive);
  if (root.get() < 0) return PlaceNow::Of(PlaceNow::Kind::kNoDrive);
  return ExaminePlace(root.get(), host_path, digest);
}

bool PosixMoveFolder::RemoveTemporary(char16_t drive, std::string_view folder,
                                      std::string_view name) {
  const UniqueFd root = DriveRoot(drive);
  if (root.get() < 0) return false;
  RemoveTemporaryAt(root.get(), folder, name);
  return true;
}

void PosixMoveFolder::RemoveStored(const std::string& name) {
  ::unlinkat(folder_.get(), name.c_str(), 0);
  ::fsync(folder_.get());
}

bool PosixMoveFolder::HoldsStored(const std::string& name, std::string_view sha256) {
  const Result<bool> held = HeldByTrustedFile(name, sha256);
  return held && *held;
}

bool PosixMoveFolder::StoredLooksWhole(const std::string& name, std::uint64_t size) {
  struct stat st;
  return ::fstatat(folder_.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == size;
}

Result<void> PosixMoveFolder::WriteJournal(std::string_view text) {
  const int folder = folder_.get();
  const std::string temporary = TemporaryName();
  UniqueFd journal(::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStoredMode));
  if (journal.get() < 0) return FailedTo("make the journal");
  // Whole or not at all: it takes its name only once it is written and flushed.
  Result<void> written = WriteAll(journal.get(), text);
  if (!written || ::fsync(journal.get()) != 0 ||
      ::renameat(folder, temporary.c_str(), folder, kJournalName) != 0) {
    Error error = written ? ErrorFromErrno(errno, "write the journal") : written.error();
    ::unlinkat(folder, temporary.c_str(), 0);
    return std::unexpected(std::move(error));
  }
  if (::fsync(folder) != 0) return FailedTo("flush the move folder");
  return {};
}

void PosixMoveFolder::RemoveJournal() {
  ::unlinkat(folder_.get(), kJournalName, 0);
  ::fsync(folder_.get());
}

PosixMoveFolder::Pending::~Pending() {
  if (!finished_) folder_.TakeBack(*this);
  if (locked_) folder_.Unlock();
}

std::string PosixMoveFolder::Pending::stored_path() const {
  return folder_.FolderPath() + "/" + StoredName(record_.sha256);
}

Result<void> PosixMoveFolder::Pending::Unchanged() const {
  struct stat now;
  if (::fstat(source_, &now) != 0) return FailedTo("examine the file again");
  if (now.st_size != status_.st_size || Nanoseconds(now.st_mtim) != Nanoseconds(status_.st_mtim) ||
      Nanoseconds(now.st_ctim) != Nanoseconds(status_.st_ctim))
    return Fail(ErrorCode::kChanged, "changed while it was being moved");
  return {};
}

void PosixMoveFolder::Pending::Finish(int drive_folder) {
  finished_ = true;
  ::fsync(drive_folder);  // the name is gone for good before the line says so
  folder_.Reached(Step::kUnlinked);
  if (!folder_.AppendLine(ManifestLine(record_))) return;  // the journal keeps it
  folder_.Reached(Step::kRecorded);
  folder_.RemoveJournal();
}

Result<std::unique_ptr<PosixMoveFolder::Pending>> PosixMoveFolder::Begin(int source,
                                                                         MoveRecord record) {
  std::unique_ptr<Pending> pending(new Pending(*this));
  if (auto locked = Lock(); !locked) return NoLongerServes(locked.error());
  pending->locked_ = true;
  if (auto recovered = Recover(); !recovered) return NoLongerServes(recovered.error());

  pending->source_ = source;
  struct stat& st = pending->status_;
  if (::fstat(source, &st) != 0) return FailedTo("examine the file");
  Result<Xattrs> xattrs = ReadDriveXattrs(source);
  if (!xattrs) return std::unexpected(xattrs.error());
  record.metadata =
      KeptMetadata{static_cast<std::uint32_t>(st.st_mode & 07777), st.st_uid, st.st_gid,
                   KeptTime{st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec)},
                   std::move(*xattrs)};
  pending->record_ = std::move(record);
  if (auto copied = CopyIn(*pending); !copied) return std::unexpected(copied.error());
  pending->record_.time = std::chrono::system_clock::now();
  if (auto journaled = Journal(*pending); !journaled) return std::unexpected(journaled.error());
  if (auto named = NameCopy(*pending); !named) return std::unexpected(named.error());
  return pending;
}

Result<void> PosixMoveFolder::CopyIn(Pending& pending) {
  const struct stat& st = pending.status_;
  MoveRecord& record = pending.record_;
  struct statvfs room;
  if (::fstatvfs(folder_.get(), &room) != 0) return FailedTo("measure the move folder's room");
  const std::uint64_t free_bytes = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
  // A sparse file needs room for its data only.
  const std::uint64_t needed = std::min<std::uint64_t>(
      static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_blocks) * 512);
  if (free_bytes < needed) {
    // No room for a copy; none is needed when the content is stored already.
    Result<std::string> sha = DigestOf(pending.source_, record.size);
    if (!sha) return std::unexpected(sha.error());
    record.sha256 = std::move(*sha);
    Result<bool> held = HeldByTrustedFile(StoredName(record.sha256), record.sha256);
    if (!held) return std::unexpected(held.error());
    if (*held) return {};
    return OwnWords(ErrorCode::kIo,
                    Msg("the move folder has room for {0} bytes, the file holds {1}"),
                    {std::to_string(free_bytes), std::to_string(needed)});
  }

  UniqueFd copy;
  for (int tries = 0; copy.get() < 0; ++tries) {
    std::string name = TemporaryName();
    copy = UniqueFd(::openat(folder_.get(), name.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStoredMode));
    if (copy.get() >= 0) {
      pending.temporary_ = std::move(name);
    } else if (errno != EEXIST || tries + 1 == kTemporaryNameTries) {
      return FailedTo("make a file in the move folder");
    }
  }
  struct stat copy_st;
  if (::fstat(copy.get(), &copy_st) != 0) return FailedTo("examine the copy");
  pending.copy_ = IdentityOf(copy_st);
  if ((copy_st.st_mode & 07777) != kStoredMode && ::fchmod(copy.get(), kStoredMode) != 0)
    return FailedTo("make the copy 0600");
  Reached(Step::kCopying);

  Result<CopiedContent> copied = CopyContent(pending.source_, copy.get());
  if (!copied) {
    Error error = copied.error();
    error.detail = "copy into the move folder: " + error.detail;
    return std::unexpected(std::move(error));
  }
  record.size = copied->size;
  record.sha256 = std::move(copied->sha256);
  if (::fsync(copy.get()) != 0) return FailedTo("flush the copy");
  // What reached the disk is what was read: the copy, read back (from the disk where the
  // host lets its cache go), has the same digest.
  ::posix_fadvise(copy.get(), 0, 0, POSIX_FADV_DONTNEED);
  std::uint64_t copied_size = 0;
  Result<std::string> read_back = DigestOf(copy.get(), copied_size);
  if (!read_back) return std::unexpected(read_back.error());
  if (*read_back != record.sha256 || copied_size != record.size)
    return OwnWords(ErrorCode::kIo, Msg("the copy read back differs from the file"));
  Reached(Step::kCopied);
  return {};
}

Result<void> PosixMoveFolder::Journal(Pending& pending) {
  JournalHead head{.volume = static_cast<std::uint64_t>(pending.status_.st_dev),
                   .file = static_cast<std::uint64_t>(pending.status_.st_ino),
                   .size = static_cast<std::uint64_t>(pending.status_.st_size),
                   .time = Nanoseconds(pending.status_.st_mtim),
                   .copy_volume = pending.copy_.device,
                   .copy_file = pending.copy_.inode,
                   .stored = StoredName(pending.record_.sha256),
                   .path = PathOf(pending.source_)};
  // Without it a later holder could not tell whether the file left its drive.
  if (!head.path.starts_with('/')) return Fail(ErrorCode::kIo, "cannot tell where the file is");
  if (auto written = WriteJournal(JournalText(head, ManifestLine(pending.record_))); !written)
    return written;
  pending.journaled_ = true;
  Reached(Step::kJournaled);
  return {};
}

Result<void> PosixMoveFolder::NameCopy(Pending& pending) {
  const int folder = folder_.get();
  const std::string name = StoredName(pending.record_.sha256);
  Result<bool> held = HeldByTrustedFile(name, pending.record_.sha256);
  if (!held) return std::unexpected(held.error());
  if (!*held && pending.temporary_.empty())
    return Fail(ErrorCode::kIo, "the stored name came and went: " + name);
  if (!*held) {
    // Never over another file: a name taken meanwhile is looked at like any other.
    int named =
        ::renameat2(folder, pending.temporary_.c_str(), folder, name.c_str(), RENAME_NOREPLACE);
    if (named == 0) {
      pending.temporary_.clear();  // it is the stored name now
    } else if (errno == EINVAL) {
      // A file system without the flag: a second name, then the temporary one goes.
      named = ::linkat(folder, pending.temporary_.c_str(), folder, name.c_str(), 0);
    }
    if (named == 0) {
      pending.created_ = true;
    } else if (errno != EEXIST) {
      return FailedTo("name the copy in the move folder");
    } else {
      held = HeldByTrustedFile(name, pending.record_.sha256);
      if (!held) return std::unexpected(held.error());
      if (!*held) return Fail(ErrorCode::kIo, "the stored name came and went: " + name);
    }
  }
  // A second name made, or none needed: the temporary name goes.
  if (!pending.temporary_.empty()) ::unlinkat(folder, pending.temporary_.c_str(), 0);
  pending.temporary_.clear();
  if (::fsync(folder) != 0) return FailedTo("flush the move folder");
  Reached(Step::kStored);
  return {};
}

Result<bool> PosixMoveFolder::HeldByTrustedFile(const std::string& name, std::string_view sha256) {
  UniqueFd fd(::openat(folder_.get(), name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    return Fail(ErrorCode::kIo, "something else holds the stored name " + name);
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return FailedTo("examine " + name);
  if (!OwnPlainFile(st))
    return Fail(ErrorCode::kIo, "the stored name is held by no plain file of this user: " + name);
  std::uint64_t size = 0;
  Result<std::string> held = DigestOf(fd.get(), size);
  if (!held) return std::unexpected(held.error());
  if (*held != sha256) return Fail(ErrorCode::kIo, "another content holds the stored name " + name);
  if ((st.st_mode & 07777) != kStoredMode && ::fchmod(fd.get(), kStoredMode) != 0)
    return FailedTo("make " + name + " 0600");
  return true;
}

MoveFolderResult<void> PosixMoveFolder::AppendLine(std::string_view line) {
  const int manifest = manifest_.get();
  struct stat st;
  if (::fstat(manifest, &st) != 0)
    return RefuseByHost(MoveFolderProblem::kManifestCannotBeExamined);
  // A last line torn by a crash stays as it is; the new one starts on a line of its own.
  std::string text;
  char last = '\n';
  if (st.st_size > 0 && ::pread(manifest, &last, 1, st.st_size - 1) != 1)
    return RefuseByHost(MoveFolderProblem::kManifestCannotBeRead);
  if (last != '\n') text += '\n';
  text += line;
  for (std::string_view rest = text; !rest.empty();) {
    const ssize_t count = ::write(manifest, rest.data(), rest.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const std::string words = HostWords();
      // Nothing half written stays: the next line would be glued to it.
      if (::ftruncate(manifest, st.st_size) == 0) ::fsync(manifest);
      return Refuse(MoveFolderProblem::kManifestCannotBeWritten, {}, words);
    }
    rest.remove_prefix(static_cast<std::size_t>(count));
  }
  if (::fsync(manifest) != 0) return RefuseByHost(MoveFolderProblem::kManifestCannotBeWritten);
  return {};
}

MoveFolderResult<std::string> PosixMoveFolder::ManifestText() {
  auto text = ReadSmall(manifest_.get(), std::numeric_limits<std::size_t>::max() / 2);
  if (!text) return Refuse(MoveFolderProblem::kManifestCannotBeRead, {}, text.error());
  return std::move(*text);
}

Result<UniqueFd> PosixMoveFolder::OpenStored(const MoveRecord& record) {
  const std::string name = StoredName(record.sha256);
  UniqueFd fd(::openat(folder_.get(), name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT)
      return OwnWords(ErrorCode::kNotFound, Msg("its kept copy is gone: {0}"), {name});
    return FailedTo("open its kept copy " + name);
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return FailedTo("examine its kept copy " + name);
  std::uint64_t size = 0;
  Result<std::string> sha =
      OwnPlainFile(st) ? DigestOf(fd.get(), size) : Fail(ErrorCode::kChanged, "");
  if (!sha && sha.error().code != ErrorCode::kChanged) return std::unexpected(sha.error());
  if (!sha || *sha != record.sha256 || size != record.size)
    return OwnWords(ErrorCode::kChanged, Msg("its kept copy no longer matches its digest: {0}"),
                    {name});
  return fd;
}

Result<Restored> PosixMoveFolder::PutBack(const ManifestEntry& entry,
                                         const ManifestContents& contents) {
  const MoveRecord& record = entry.record;
  Result<UniqueFd> stored = OpenStored(record);
  if (!stored) return std::unexpected(stored.error());

  const std::optional<WindowsPath> path = ParseWindowsPath(record.path);
  const UniqueFd drive = path ? DriveRoot(path->drive) : UniqueFd(-1);
  if (!path || drive.get() < 0)
    return OwnWords(ErrorCode::kNotFound, Msg("its drive is not mapped"));
  Result<std::string> host_path = HostPathToPutBack(record, *path);
  if (!host_path) return std::unexpected(host_path.error());
  RestoreRecord restore = RecordOf(entry, contents);
  Result<PutBackPlace> place = FreePlace(drive.get(), *host_path);
  if (!place) {
    // A restore that stopped between naming the file and writing its line left the file
    // there, whole: it is back, and its line and the copy's going are what is left to do.
    if (place.error().code != ErrorCode::kNotEmpty ||
        !HoldsAlready(drive.get(), *host_path, record))
      return std::unexpected(place.error());
  } else if (auto put = PutInPlace(*place, stored->get(), record.sha256, record.metadata,
                                   JournaledSteps(restore, path->drive, place->path,
                                                  place->name.bytes()));
             !put) {
    if (restore.journaled) RemoveJournal();
    return std::unexpected(put.error());
  }
  return Record(restore);
}

void PosixMoveFolder::TakeBack(Pending& pending) {
  const int folder = folder_.get();
  if (!pending.temporary_.empty()) ::unlinkat(folder, pending.temporary_.c_str(), 0);
  if (pending.created_) {
    // Only the copy this move put there: a name that leads elsewhere by now is left alone.
    const std::string name = StoredName(pending.record_.sha256);
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        static_cast<std::uint64_t>(st.st_dev) == pending.copy_.device &&
        static_cast<std::uint64_t>(st.st_ino) == pending.copy_.inode)
      ::unlinkat(folder, name.c_str(), 0);
  }
  if (pending.journaled_) RemoveJournal();
  ::fsync(folder);
}

}  // namespace orvinta
