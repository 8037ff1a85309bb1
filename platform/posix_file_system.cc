#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/host_drive.h"
#include "platform/host_name.h"
#include "platform/posix_error.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

using Kind = HostDrive::Kind;

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Result<std::size_t> ReadSome(int fd, std::span<char> buffer) {
  while (true) {
    ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return std::unexpected(ErrorFromErrno(errno, "read"));
  }
}

class PosixFileReader : public FileReader {
 public:
  explicit PosixFileReader(UniqueFd fd) : fd_(std::move(fd)) {}
  Result<std::size_t> Read(std::span<char> buffer) override { return ReadSome(fd_.get(), buffer); }

 private:
  UniqueFd fd_;
};

// A regular file opened for reading, with its size when it was opened.
struct OpenedFile {
  UniqueFd fd;
  std::size_t size;
};

// What a Windows path leads to on its drive.
struct Found {
  HostDrive* drive;
  HostDrive::Place place;
  HostDrive::Entry* entry;
  WindowsPath path;
};

class PosixFileSystem : public FileSystemService {
 public:
  explicit PosixFileSystem(DriveMap drives) : drives_(std::move(drives)) {}

  bool FileExists(std::u16string_view path) override {
    auto found = Find(path);
    return found && found->entry->kind == Kind::kFile;
  }

  bool FolderExists(std::u16string_view path) override {
    auto found = Find(path);
    return found && found->entry->kind == Kind::kFolder;
  }

  Result<FileObject> GetFile(std::u16string_view path) override {
    auto found = FindFile(path);
    if (!found) return std::unexpected(found.error());
    const HostDrive::Entry& entry = *found->entry;
    return FileObject{std::u16string(path), std::u16string(entry.name), entry.size, entry.identity};
  }

  Result<FolderObject> GetFolder(std::u16string_view path) override {
    auto found = FindFolder(path);
    if (!found) return std::unexpected(found.error());
    return FolderObject{std::u16string(path), std::u16string(found->entry->name)};
  }

  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override {
    auto found = ExaminedFolder(folder);
    if (!found) return std::unexpected(found.error());
    const HostDrive::Folder& host_folder = *found->entry->folder;
    const bool all = pattern == kAllFilesPattern;
    std::vector<std::u16string> names;
    for (const HostDrive::Entry& entry : host_folder.entries) {
      if (entry.removed || entry.kind != Kind::kFile || (entry.attributes & kDosHidden)) continue;
      if (all || MatchesFilePattern(entry.name, pattern)) names.emplace_back(entry.name);
    }
    return names;
  }

  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override {
    auto found = ExaminedFolder(folder);
    if (!found) return std::unexpected(found.error());
    const HostDrive::Folder& host_folder = *found->entry->folder;
    WindowsPath path = std::move(found->path);
    std::vector<std::u16string> paths;
    for (const HostDrive::Entry& entry : host_folder.entries) {
      if (entry.removed || entry.kind != Kind::kFolder || (entry.attributes & kDosHidden)) continue;
      path.components.emplace_back(entry.name);
      paths.push_back(JoinWindowsPath(path));
      path.components.pop_back();
    }
    return paths;
  }

  Result<std::string> ReadAll(const FileObject& file) override {
    auto opened = OpenFile(file);
    if (!opened) return std::unexpected(opened.error());
    // Sized by the file as it was opened; one read more finds its end (or what was added).
    std::string content;
    content.resize(opened->size + 1);
    std::size_t used = 0;
    while (true) {
      if (used == content.size()) content.resize(content.size() * 2);
      auto count = ReadSome(opened->fd.get(), std::span(content).subspan(used));
      if (!count) return std::unexpected(count.error());
      if (*count == 0) break;
      used += *count;
    }
    content.resize(used);
    return content;
  }

  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override {
    auto opened = OpenFile(file);
    if (!opened) return std::unexpected(opened.error());
    return std::make_unique<PosixFileReader>(std::move(opened->fd));
  }

  Result<void> Remove(const FileObject& file) override {
    auto found = Find(file.path);
    if (!found) return std::unexpected(found.error());
    HostDrive::Entry& entry = *found->entry;
    if (entry.kind != Kind::kFile) return Fail(ErrorCode::kNotAFile, Describe(file.path));
    auto fd = found->drive->FolderFd(*found->place.folder);
    if (!fd) return std::unexpected(fd.error());
    // The disk itself decides, not what this scan saw: the entry must still be the very
    // file that was fetched, and must not be read-only now.
    struct stat st;
    if (::fstatat(*fd, entry.host_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      return std::unexpected(ErrorFromErrno(errno, "examine " + Describe(file.path)));
    if (IdentityOf(st) != file.identity || S_ISLNK(st.st_mode) != entry.is_link)
      return Fail(ErrorCode::kChanged, "replaced since it was fetched: " + Describe(file.path));
    DosAttributes attributes = entry.attributes;  // of the link's target, as fetched
    if (S_ISREG(st.st_mode)) {
      attributes = found->drive->ReadAttributes(*fd, entry.host_name, st.st_mode);
    } else if (!S_ISLNK(st.st_mode)) {
      return Fail(ErrorCode::kChanged, "no longer a file: " + Describe(file.path));
    }
    if (attributes & kDosReadOnly) return Fail(ErrorCode::kReadOnly, Describe(file.path));
    if (::unlinkat(*fd, entry.host_name, 0) != 0)
      return std::unexpected(ErrorFromErrno(errno, "delete " + Describe(file.path)));
    entry.removed = true;
    return {};
  }

  Result<void> RemoveFolder(const FolderObject& folder) override {
    auto found = FindFolder(folder.path);
    if (!found) return std::unexpected(found.error());
    HostDrive::Entry& entry = *found->entry;
    if (found->place.folder == nullptr)
      return Fail(ErrorCode::kAccessDenied, "a drive root is never removed");
    // Removing a link would not remove the folder the user was shown; leave both.
    if (entry.is_link)
      return Fail(ErrorCode::kAccessDenied, "a link to a folder: " + Describe(folder.path));
    auto fd = found->drive->FolderFd(*found->place.folder);
    if (!fd) return std::unexpected(fd.error());
    if (::unlinkat(*fd, entry.host_name, AT_REMOVEDIR) != 0)
      return std::unexpected(ErrorFromErrno(errno, "remove folder " + Describe(folder.path)));
    entry.removed = true;
    return {};
  }

 private:
  static std::string Describe(std::u16string_view path) { return ToDisplayUtf8(path); }

  HostDrive* Drive(char16_t letter) {
    const std::size_t index = *DriveMap::DriveIndex(letter);
    if (!opened_[index]) {
      opened_[index] = true;
      if (const std::filesystem::path* folder = drives_.Find(letter)) {
        // A mapped folder that cannot be opened holds nothing, like an unmapped letter.
        if (auto drive = HostDrive::Open(*folder)) open_drives_[index] = std::move(*drive);
      }
    }
    return open_drives_[index].get();
  }

  Result<Found> Find(std::u16string_view path) {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed) return Fail(ErrorCode::kNotFound, "not a full Windows path: " + Describe(path));
    HostDrive* drive = Drive(parsed->drive);
    if (drive == nullptr) return Fail(ErrorCode::kNotFound, "drive not mapped: " + Describe(path));
    drive->CloseSpareFolders();
    auto place = drive->Resolve(parsed->components);
    if (!place) {
      place.error().detail += ": " + Describe(path);
      return std::unexpected(std::move(place.error()));
    }
    return Found{drive, *place, &drive->At(*place), std::move(*parsed)};
  }

  Result<Found> FindFile(std::u16string_view path) {
    auto found = Find(path);
    if (found && found->entry->kind != Kind::kFile)
      return Fail(ErrorCode::kNotAFile, "not a file: " + Describe(path));
    return found;
  }

  Result<Found> FindFolder(std::u16string_view path) {
    auto found = Find(path);
    if (found && found->entry->kind != Kind::kFolder)
      return Fail(ErrorCode::kNotFound, "not a folder: " + Describe(path));
    return found;
  }

  // The folder at `path` with every entry examined, ready to be listed.
  Result<Found> ExaminedFolder(std::u16string_view path) {
    auto found = FindFolder(path);
    if (!found) return found;
    if (auto examined = found->drive->ExamineAll(*found->entry->folder); !examined)
      return std::unexpected(examined.error());
    return found;
  }

  // Opens the file (the target, for a link) without following a link in its place and
  // without blocking, then makes sure it is a regular file: a FIFO never stalls a scan.
  Result<OpenedFile> OpenFile(const FileObject& file) {
    auto found = FindFile(file.path);
    if (!found) return std::unexpected(found.error());
    HostDrive::Place target = found->drive->Target(found->place);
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
    return OpenedFile{std::move(fd), static_cast<std::size_t>(st.st_size)};
  }

  DriveMap drives_;
  std::array<bool, 26> opened_{};
  std::array<std::unique_ptr<HostDrive>, 26> open_drives_;
};

}  // namespace

FileSystemFactory PosixFileSystemFactory(DriveMap drives) {
  return [drives = std::move(drives)] { return std::make_unique<PosixFileSystem>(drives); };
}

}  // namespace orvinta
