#include "platform/win32_file_system.h"

#include <windows.h>

#include <array>
#include <utility>

#include "platform/host_file_system.h"
#include "platform/host_name.h"
#include "platform/win32_drive.h"
#include "platform/win32_error.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

using Kind = Win32Drive::Kind;

Result<std::size_t> ReadSome(HANDLE file, std::span<char> buffer) {
  DWORD count = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
  if (!::ReadFile(file, buffer.data(), asked, &count, nullptr))
    return std::unexpected(ErrorFromWin32(::GetLastError(), "read"));
  return count;
}

class Win32FileReader : public FileReader {
 public:
  explicit Win32FileReader(Win32Handle file) : file_(std::move(file)) {}
  Result<std::size_t> Read(std::span<char> buffer) override {
    return ReadSome(file_.get(), buffer);
  }

 private:
  Win32Handle file_;
};

// A regular file opened for reading, with its size when it was opened.
struct OpenedFile {
  Win32Handle file;
  std::size_t size;
};

// What a Windows path leads to on its drive.
struct Found {
  Win32Drive* drive;
  Win32Drive::Place place;
  Win32Drive::Entry* entry;
  WindowsPath path;
};

// A file put to the user, held open (sharing everything, deletion included) so that no other
// file can take its file id until the user has answered.
class Win32Pin : public FilePin {
 public:
  explicit Win32Pin(Win32Handle handle) : handle_(std::move(handle)) {}
  // Let go once the delete holds a handle of its own, so the name goes with the delete.
  void Release() const { handle_ = Win32Handle(); }

 private:
  mutable Win32Handle handle_;
};

FileIdentity IdentityOf(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
  FILE_BASIC_INFO basic{};
  ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic);
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
          basic.ChangeTime.QuadPart};
}

class Win32FileSystem : public FileSystemService {
 public:
  explicit Win32FileSystem(DriveMap drives) : drives_(std::move(drives)) {}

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
    return FileObject{std::u16string(path), std::u16string(found->drive->NameAt(found->place)),
                      found->entry->size, found->entry->identity, nullptr};
  }

  Result<FolderObject> GetFolder(std::u16string_view path) override {
    auto found = FindFolder(path);
    if (!found) return std::unexpected(found.error());
    return FolderObject{std::u16string(path), std::u16string(found->drive->NameAt(found->place))};
  }

  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override {
    auto found = ExaminedFolder(folder);
    if (!found) return std::unexpected(found.error());
    const Win32Drive::Folder& listed = *found->entry->folder;
    const bool all = pattern == kAllFilesPattern;
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < listed.entries.size(); ++i) {
      const Win32Drive::Entry& entry = listed.entries[i];
      if (listed.names.Forgotten(i) || entry.kind != Kind::kFile ||
          (entry.attributes & FILE_ATTRIBUTE_HIDDEN))
        continue;
      std::u16string_view name = listed.names.Name(i);
      if (all || MatchesFilePattern(name, pattern)) names.emplace_back(name);
    }
    return names;
  }

  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override {
    auto found = ExaminedFolder(folder);
    if (!found) return std::unexpected(found.error());
    const Win32Drive::Folder& listed = *found->entry->folder;
    WindowsPath path = std::move(found->path);
    std::vector<std::u16string> paths;
    for (std::uint32_t i = 0; i < listed.entries.size(); ++i) {
      const Win32Drive::Entry& entry = listed.entries[i];
      if (listed.names.Forgotten(i) || entry.kind != Kind::kFolder ||
          (entry.attributes & FILE_ATTRIBUTE_HIDDEN))
        continue;
      path.components.emplace_back(listed.names.Name(i));
      paths.push_back(JoinWindowsPath(path));
      path.components.pop_back();
    }
    return paths;
  }

  void Pin(FileObject& file) override {
    auto found = FindFile(file.path);
    if (!found || file.pin) return;
    auto handle = found->drive->OpenInside(found->drive->HostPath(found->place),
                                           FILE_READ_ATTRIBUTES, false);
    BY_HANDLE_FILE_INFORMATION info;
    // Pinned only while it is still the file fetched; otherwise Remove finds it changed.
    if (!handle || !::GetFileInformationByHandle(handle->get(), &info) ||
        IdentityOf(handle->get(), info) != file.identity)
      return;
    file.pin = std::make_shared<Win32Pin>(std::move(*handle));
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
      auto count = ReadSome(opened->file.get(), std::span(content).subspan(used));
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
    return std::make_unique<Win32FileReader>(std::move(opened->file));
  }

  Result<void> Remove(const FileObject& file) override {
    auto found = Find(file.path);
    if (!found) return std::unexpected(found.error());
    Win32Drive::Entry& entry = *found->entry;
    if (entry.kind != Kind::kFile) return Fail(ErrorCode::kNotAFile, Describe(file.path));
    if (found->drive->ThroughLink(found->place))
      return Fail(ErrorCode::kThroughLink, "a folder on the way is a link: " + Describe(file.path));
    // The disk itself decides, not what this scan saw: the entry, opened without following a
    // reparse point, must still be the very file that was fetched, and not read-only now.
    auto handle = found->drive->OpenInside(found->drive->HostPath(found->place),
                                           DELETE | FILE_READ_ATTRIBUTES, false);
    if (!handle) return Described(std::move(handle.error()), "open", file.path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle->get(), &info))
      return std::unexpected(ErrorFromWin32(::GetLastError(), "examine " + Describe(file.path)));
    const bool is_link = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // A pinned file's id cannot have been taken by another: the same id is the same file,
    // whatever became of its metadata. Unpinned, a changed change time counts as replaced.
    const auto* pin = dynamic_cast<const Win32Pin*>(file.pin.get());
    FileIdentity now = IdentityOf(handle->get(), info);
    if (pin != nullptr) now.change_time = file.identity.change_time;
    if (now != file.identity || is_link != entry.is_link)
      return Fail(ErrorCode::kChanged, "replaced since it was fetched: " + Describe(file.path));
    if (!is_link && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return Fail(ErrorCode::kChanged, "no longer a file: " + Describe(file.path));
    // A link's own read-only mark says nothing; the file shown was its target.
    const DWORD attributes = is_link ? entry.attributes : info.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(ErrorCode::kReadOnly, Describe(file.path));
    if (pin != nullptr) pin->Release();
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!::SetFileInformationByHandle(handle->get(), FileDispositionInfo, &disposition,
                                      sizeof disposition))
      return std::unexpected(ErrorFromWin32(::GetLastError(), "delete " + Describe(file.path)));
    found->place.folder->names.Forget(found->place.index);
    return {};
  }

  // This build keeps no move folder (HostFileSystemFactory refuses one): nothing moves.
  Result<MovedFile> Move(const FileObject&, std::u16string_view) override {
    return Fail(ErrorCode::kAccessDenied, "no folder to move files into");
  }

  Result<void> RemoveFolder(const FolderObject& folder) override {
    auto found = FindFolder(folder.path);
    if (!found) return std::unexpected(found.error());
    if (found->place.folder == nullptr)
      return Fail(ErrorCode::kAccessDenied, "a drive root is never removed");
    // Removing a link would not remove the folder the user was shown; leave both.
    if (found->entry->is_link)
      return Fail(ErrorCode::kAccessDenied, "a link to a folder: " + Describe(folder.path));
    if (found->drive->ThroughLink(found->place))
      return Fail(ErrorCode::kThroughLink,
                  "a folder on the way is a link: " + Describe(folder.path));
    auto handle = found->drive->OpenInside(found->drive->HostPath(found->place),
                                           DELETE | FILE_READ_ATTRIBUTES, false);
    if (!handle) return Described(std::move(handle.error()), "open", folder.path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle->get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return Fail(ErrorCode::kChanged, "no longer the folder shown: " + Describe(folder.path));
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!::SetFileInformationByHandle(handle->get(), FileDispositionInfo, &disposition,
                                      sizeof disposition))
      return std::unexpected(
          ErrorFromWin32(::GetLastError(), "remove folder " + Describe(folder.path)));
    found->place.folder->names.Forget(found->place.index);
    return {};
  }

 private:
  static std::string Describe(std::u16string_view path) { return ToDisplayUtf8(path); }

  static std::unexpected<Error> Described(Error error, std::string_view what,
                                          std::u16string_view path) {
    error.detail = std::string(what) + " " + Describe(path) + ": " + error.detail;
    return std::unexpected(std::move(error));
  }

  Win32Drive* Drive(char16_t letter) {
    const std::size_t index = *DriveMap::DriveIndex(letter);
    if (!opened_[index]) {
      opened_[index] = true;
      if (const std::filesystem::path* folder = drives_.Find(letter)) {
        // A mapped folder that cannot be opened holds nothing, like an unmapped letter.
        if (auto drive = Win32Drive::Open(*folder)) open_drives_[index] = std::move(*drive);
      }
    }
    return open_drives_[index].get();
  }

  Result<Found> Find(std::u16string_view path) {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed) return Fail(ErrorCode::kNotFound, "not a full Windows path: " + Describe(path));
    Win32Drive* drive = Drive(parsed->drive);
    if (drive == nullptr) return Fail(ErrorCode::kNotFound, "drive not mapped: " + Describe(path));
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

  Result<Found> ExaminedFolder(std::u16string_view path) {
    auto found = FindFolder(path);
    if (!found) return found;
    if (auto examined = found->drive->ExamineAll(*found->entry->folder); !examined)
      return std::unexpected(examined.error());
    return found;
  }

  // Opens the file (the target, for a link) inside the drive, and makes sure it is a file.
  Result<OpenedFile> OpenFile(const FileObject& file) {
    auto found = FindFile(file.path);
    if (!found) return std::unexpected(found.error());
    auto handle = found->drive->OpenInside(found->drive->HostPath(found->place),
                                           GENERIC_READ, true);
    if (!handle) return Described(std::move(handle.error()), "open", file.path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle->get(), &info))
      return std::unexpected(ErrorFromWin32(::GetLastError(), "examine " + Describe(file.path)));
    if (KindOfHandle(handle->get(), info) != Kind::kFile)
      return Fail(ErrorCode::kNotAFile, "not a file: " + Describe(file.path));
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return OpenedFile{std::move(*handle), static_cast<std::size_t>(size)};
  }

  static Kind KindOfHandle(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kFolder;
    return ::GetFileType(handle) == FILE_TYPE_DISK ? Kind::kFile : Kind::kOther;
  }

  DriveMap drives_;
  std::array<bool, 26> opened_{};
  std::array<std::unique_ptr<Win32Drive>, 26> open_drives_;
};

}  // namespace

FileSystemFactory Win32FileSystemFactory(DriveMap drives) {
  return [drives = std::move(drives)] { return std::make_unique<Win32FileSystem>(drives); };
}

DriveMap MachineDriveMap() {
  DriveMap drives;
  const DWORD letters = ::GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(letters & (1u << i))) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    (void)drives.Map(static_cast<char16_t>(u'A' + i), std::filesystem::path(root));
  }
  return drives;
}

}  // namespace orvinta

namespace orvinta {

FileSystemFactory HostFileSystemFactory(DriveMap drives) {
  return Win32FileSystemFactory(std::move(drives));
}

Result<FileSystemFactory> HostFileSystemFactory(DriveMap, const std::filesystem::path&) {
  return Fail(ErrorCode::kAccessDenied, "the Windows build cannot move files yet");
}

}  // namespace orvinta
