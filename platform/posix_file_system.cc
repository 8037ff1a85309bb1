#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <utility>
#include <vector>

#include "platform/drive_file_system.h"
#include "platform/host_file_system.h"
#include "platform/posix_drive.h"
#include "platform/posix_error.h"
#include "platform/posix_move_folder.h"

namespace orvinta {
namespace {

// Files pinned at once, at most: a known folder of thousands of files, all put to the user
// in one prompt, must not use up the process's descriptors. Files beyond it are checked by
// their status-change time as well, as unpinned files are.
constexpr int kPinLimit = 256;

// An O_PATH descriptor of the fetched entry: while it is open the inode stays allocated, so
// its number cannot pass to a new file.
class PosixPin final : public FilePin {
 public:
  PosixPin(UniqueFd fd, std::shared_ptr<std::atomic<int>> live)
      : fd_(std::move(fd)), live_(std::move(live)) {
    ++*live_;
  }
  ~PosixPin() override { --*live_; }
  int fd() const { return fd_.get(); }

 private:
  UniqueFd fd_;
  std::shared_ptr<std::atomic<int>> live_;
};

// True when `file` is pinned and its pin holds the very inode it was fetched as: then a
// path leading to that device and inode leads to that file, whatever its metadata.
bool PinnedAsFetched(const FileObject& file) {
  const auto* pin = dynamic_cast<const PosixPin*>(file.pin.get());
  struct stat st;
  if (pin == nullptr || ::fstat(pin->fd(), &st) != 0) return false;
  const FileIdentity held = IdentityOf(st);
  return held.device == file.identity.device && held.inode == file.identity.inode;
}

class PosixFileReader : public FileReader {
 public:
  explicit PosixFileReader(UniqueFd fd) : fd_(std::move(fd)) {}
  Result<std::size_t> Read(std::span<char> buffer) override {
    while (true) {
      ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) return std::unexpected(ErrorFromErrno(errno, "read"));
    }
  }

 private:
  UniqueFd fd_;
};

class PosixFileSystem : public DriveFileSystem<PosixDrive> {
 public:
  PosixFileSystem(DriveMap drives, std::shared_ptr<PosixMoveFolder> move_folder)
      : DriveFileSystem(std::move(drives)), move_folder_(std::move(move_folder)) {}

  // Pins the entry itself (a link, not its target), as it is on the disk now: only when it
  // is still the file that was fetched, to the status-change time (or to the one this
  // service's own deletes of its other names gave it).
  void Pin(FileObject& file) override {
    if (file.pin || live_pins_->load() >= kPinLimit) return;
    auto found = FindFile(file.path);
    if (!found) return;
    auto folder_fd = found->drive->FolderFd(*found->place.folder);
    if (!folder_fd) return;
    UniqueFd fd(::openat(*folder_fd, found->entry->host_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 ||
        !SameAsFetched(IdentityOf(st), file.identity))
      return;
    file.pin = std::make_shared<PosixPin>(std::move(fd), live_pins_);
  }

  Result<void> Remove(const FileObject& file) override {
    auto removable = CheckRemovable(file);
    if (!removable) return std::unexpected(std::move(removable.error()));
    return Unlink(*removable, file.path);
  }

  // A running program's image is an ordinary file here: Remove never refuses one as in use.
  Result<SetAsideFile> SetAside(const FileObject& file) override {
    return Fail(ErrorCode::kAccessDenied,
                "nothing is set aside on this host: " + Describe(file.path));
  }

  Result<MovedFile> Move(const FileObject& file, const Finding& finding) override {
    if (!move_folder_) return Fail(ErrorCode::kAccessDenied, "no folder to move files into");
    auto removable = CheckRemovable(file);
    if (!removable) return std::unexpected(std::move(removable.error()));
    if (S_ISLNK(removable->status.st_mode))
      return Fail(ErrorCode::kNotAFile, "a link in the file's place: " + Describe(file.path));
    // Held open from here on: whatever happens to its name, this is the file that is
    // stored, and no new file can take its identity.
    UniqueFd held(::openat(removable->folder.get(), removable->found.entry->host_name,
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (held.get() < 0 || ::fstat(held.get(), &st) != 0)
      return std::unexpected(ErrorFromErrno(errno, "open " + Describe(file.path)));
    if (!S_ISREG(st.st_mode) || IdentityOf(st) != IdentityOf(removable->status))
      return Fail(ErrorCode::kChanged, "replaced while it was opened: " + Describe(file.path));
    MoveRecord record;
    record.path = file.path;
    record.shown_path = finding.shown_path;
    record.host_path = HostPath(removable->found);
    record.threat = finding.threat;
    record.question = finding.question;
    auto pending = move_folder_->Begin(held.get(), std::move(record));
    if (!pending) return Refused(std::move(pending.error()), file.path);
    // The delete itself, with every check made again at the last moment; the open file is
    // its pin. Last of all, the file must be byte for byte what was stored.
    FileObject pinned = file;
    pinned.pin =
        std::make_shared<PosixPin>(UniqueFd(::fcntl(held.get(), F_DUPFD_CLOEXEC, 0)), live_pins_);
    auto again = CheckRemovable(pinned);
    if (!again) return std::unexpected(std::move(again.error()));
    if (auto same = (*pending)->Unchanged(); !same) return Refused(same.error(), file.path);
    if (auto removed = Unlink(*again, file.path); !removed)
      return std::unexpected(std::move(removed.error()));
    (*pending)->Finish(again->folder.get());
    return MovedFile{(*pending)->stored_path(), (*pending)->sha256(), std::nullopt};
  }

  Result<void> RemoveFolder(const FolderObject& folder) override {
    auto found = FindRemovableFolder(folder.path);
    if (!found) return std::unexpected(found.error());
    PosixDrive::Entry& entry = *found->entry;
    auto fd = found->drive->ReopenByPath(*found->place.folder);
    if (!fd) return Refused(std::move(fd.error()), folder.path);
    if (::unlinkat(fd->get(), entry.host_name, AT_REMOVEDIR) != 0)
      return std::unexpected(ErrorFromErrno(errno, "remove folder " + Describe(folder.path)));
    PosixDrive::Forget(found->place);
    return {};
  }

 private:
  // What the checks of a delete found: the file's folder reached again from the drive root,
  // and the status of the file's entry there now.
  struct Removable {
    Found found;
    UniqueFd folder;
    struct stat status;
  };

  // Every check a delete makes before it removes anything (see FileSystemService::Remove).
  Result<Removable> CheckRemovable(const FileObject& file) {
    auto found = FindRemovableFile(file.path);
    if (!found) return std::unexpected(found.error());
    PosixDrive::Entry& entry = *found->entry;
    // The disk itself decides, not what this scan saw: the path, walked again from the drive
    // root, must still lead to the very file that was fetched, and it must not be read-only
    // now. A folder moved away during the prompt takes its files out of reach.
    auto fd = found->drive->ReopenByPath(*found->place.folder);
    if (!fd) return Refused(std::move(fd.error()), file.path);
    struct stat st;
    if (::fstatat(fd->get(), entry.host_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      return std::unexpected(ErrorFromErrno(errno, "examine " + Describe(file.path)));
    const FileIdentity now = IdentityOf(st);
    if (now.device != file.identity.device || now.inode != file.identity.inode ||
        S_ISLNK(st.st_mode) != entry.is_link)
      return Fail(ErrorCode::kChanged, "replaced since it was fetched: " + Describe(file.path));
    DosAttributes attributes = entry.attributes;  // of the link's target, as fetched
    if (S_ISREG(st.st_mode)) {
      auto fresh = found->drive->ReadAttributes(fd->get(), entry.host_name, st.st_mode);
      if (!fresh) return Refused(std::move(fresh.error()), file.path);
      attributes = *fresh;
    } else if (!S_ISLNK(st.st_mode)) {
      return Fail(ErrorCode::kChanged, "no longer a file: " + Describe(file.path));
    } else if (!entry.attributes_known) {
      return Fail(ErrorCode::kUnknownAttributes, Describe(file.path));
    }
    if (attributes & kDosReadOnly) return Fail(ErrorCode::kReadOnly, Describe(file.path));
    // Without a pin the inode number alone could belong to a new file by now.
    if (!PinnedAsFetched(file) && !SameAsFetched(now, file.identity))
      return Fail(ErrorCode::kChanged, "changed since it was fetched: " + Describe(file.path));
    return Removable{std::move(*found), std::move(*fd), st};
  }

  // The last step of a delete: the name goes. A file that keeps other names gets a new
  // status-change time from it, which is kept so that those names are still known as the
  // same file (see SameAsFetched).
  Result<void> Unlink(Removable& removable, std::u16string_view path) {
    const char* name = removable.found.entry->host_name;
    UniqueFd kept;
    if (removable.status.st_nlink > 1 && !S_ISLNK(removable.status.st_mode))
      kept = UniqueFd(::openat(removable.folder.get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (::unlinkat(removable.folder.get(), name, 0) != 0)
      return std::unexpected(ErrorFromErrno(errno, "delete " + Describe(path)));
    PosixDrive::Forget(removable.found.place);
    struct stat after;
    const FileIdentity before = IdentityOf(removable.status);
    if (kept.get() >= 0 && ::fstat(kept.get(), &after) == 0 && after.st_ino == before.inode &&
        static_cast<std::uint64_t>(after.st_dev) == before.device) {
      std::vector<std::int64_t>& times = own_change_times_[{before.device, before.inode}];
      if (times.empty() || times.back() != before.change_time) times = {before.change_time};
      times.push_back(IdentityOf(after).change_time);
    }
    return {};
  }

  // Whether `now` is the file fetched as `fetched`: the same device and inode, and either the
  // same status-change time or one that only this service's deletes of other names of the
  // file explain.
  bool SameAsFetched(const FileIdentity& now, const FileIdentity& fetched) const {
    if (now.device != fetched.device || now.inode != fetched.inode) return false;
    if (now.change_time == fetched.change_time) return true;
    auto times = own_change_times_.find({now.device, now.inode});
    return times != own_change_times_.end() && times->second.back() == now.change_time &&
           std::ranges::find(times->second, fetched.change_time) != times->second.end();
  }

  // Where the entry lies below its drive's folder: the host names of the folders on the way
  // and its own, "/" between them.
  static std::string HostPath(const Found& found) {
    std::string path = found.entry->host_name;
    for (const PosixDrive::Folder* at = found.place.folder; at->parent != nullptr; at = at->parent)
      path = at->host_name + "/" + path;
    return path;
  }

  // Without blocking: a FIFO never stalls a scan.
  Result<OpenedFile> OpenFile(const FileObject& file) override {
    auto found = FindFile(file.path);
    if (!found) return std::unexpected(found.error());
    PosixDrive::Place target = found->drive->Target(found->place);
    auto folder_fd = found->drive->FolderFd(*target.folder);
    if (!folder_fd) return std::unexpected(folder_fd.error());
    UniqueFd fd(::openat(*folder_fd, found->drive->At(target).host_name,
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(ErrorFromErrno(errno, "open " + Describe(file.path)));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
      return std::unexpected(ErrorFromErrno(errno, "examine " + Describe(file.path)));
    if (!S_ISREG(st.st_mode))
      return Fail(ErrorCode::kNotAFile, "not a file: " + Describe(file.path));
    // Regular files never block; reading them the ordinary way is what is wanted.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return OpenedFile{std::make_unique<PosixFileReader>(std::move(fd)),
                      static_cast<std::size_t>(st.st_size)};
  }

  std::shared_ptr<PosixMoveFolder> move_folder_;
  std::shared_ptr<std::atomic<int>> live_pins_ = std::make_shared<std::atomic<int>>(0);
  // For each file (device, inode) that kept other names when this service deleted one: its
  // status-change times before and after each such delete, in order.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::int64_t>> own_change_times_;
};

}  // namespace

FileSystemFactory PosixFileSystemFactory(DriveMap drives,
                                         std::shared_ptr<PosixMoveFolder> move_folder) {
  return [drives = std::move(drives), move_folder = std::move(move_folder)] {
    return std::make_unique<PosixFileSystem>(drives, move_folder);
  };
}

}  // namespace orvinta

namespace orvinta {

FileSystemFactory HostFileSystemFactory(DriveMap drives) {
  return PosixFileSystemFactory(std::move(drives));
}

MoveFolderResult<FileSystemFactory> HostFileSystemFactory(
    DriveMap drives, const std::filesystem::path& move_folder) {
  auto folder = PosixMoveFolder::Open(move_folder, drives);
  if (!folder) return std::unexpected(std::move(folder.error()));
  return PosixFileSystemFactory(std::move(drives), std::move(*folder));
}

MoveFolderResult<std::shared_ptr<MoveFolder>> OpenMoveFolder(const std::filesystem::path& folder,
                                                             const DriveMap& drives) {
  auto opened = PosixMoveFolder::Open(folder, drives, /*make_missing=*/false);
  if (!opened) return std::unexpected(std::move(opened.error()));
  return std::shared_ptr<MoveFolder>(std::move(*opened));
}

}  // namespace orvinta
