#include "platform/win32_file_system.h"

#include <windows.h>

#include <utility>

#include "platform/drive_file_system.h"
#include "platform/host_file_system.h"
#include "platform/nt_file.h"
#include "platform/win32_drive.h"
#include "platform/win32_error.h"

namespace orvinta {
namespace {

// The listings leave out hidden entries by the DOS bit, which Windows keeps as is.
static_assert(FILE_ATTRIBUTE_HIDDEN == kDosHidden);

class Win32FileReader : public FileReader {
 public:
  explicit Win32FileReader(Win32Handle file) : file_(std::move(file)) {}
  Result<std::size_t> Read(std::span<char> buffer) override {
    DWORD count = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    if (!::ReadFile(file_.get(), buffer.data(), asked, &count, nullptr))
      return std::unexpected(ErrorFromWin32(::GetLastError(), "read"));
    return count;
  }

 private:
  Win32Handle file_;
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

// A change time that cannot be read is 0, which no file fetched has: the file counts as
// changed.
FileIdentity IdentityOf(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
          ChangeTime(handle).value_or(0)};
}

class Win32FileSystem : public DriveFileSystem<Win32Drive> {
 public:
  explicit Win32FileSystem(DriveMap drives) : DriveFileSystem(std::move(drives)) {}

  void Pin(FileObject& file) override {
    auto found = FindFile(file.path);
    if (!found || file.pin) return;
    auto handle =
        found->drive->OpenInside(found->drive->HostPath(found->place), FILE_READ_ATTRIBUTES, false);
    BY_HANDLE_FILE_INFORMATION info;
    // Pinned only while it is still the file fetched; otherwise Remove finds it changed.
    if (!handle || !::GetFileInformationByHandle(handle->get(), &info) ||
        IdentityOf(handle->get(), info) != file.identity)
      return;
    file.pin = std::make_shared<Win32Pin>(std::move(*handle));
  }

  Result<void> Remove(const FileObject& file) override {
    auto found = FindRemovableFile(file.path);
    if (!found) return std::unexpected(found.error());
    Win32Drive::Entry& entry = *found->entry;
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
    if (attributes & FILE_ATTRIBUTE_READONLY)
      return Fail(ErrorCode::kReadOnly, Describe(file.path));
    if (pin != nullptr) pin->Release();
    if (auto marked = MarkForDeletion(handle->get(), "delete " + Describe(file.path)); !marked)
      return marked;
    found->place.folder->names.Forget(found->place.index);
    return {};
  }

  // This build keeps no move folder (HostFileSystemFactory refuses one): nothing moves.
  Result<MovedFile> Move(const FileObject&, const Finding&) override {
    return Fail(ErrorCode::kAccessDenied, "no folder to move files into");
  }

  Result<void> RemoveFolder(const FolderObject& folder) override {
    auto found = FindRemovableFolder(folder.path);
    if (!found) return std::unexpected(found.error());
    auto handle = found->drive->OpenInside(found->drive->HostPath(found->place),
                                           DELETE | FILE_READ_ATTRIBUTES, false);
    if (!handle) return Described(std::move(handle.error()), "open", folder.path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle->get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return Fail(ErrorCode::kChanged, "no longer the folder shown: " + Describe(folder.path));
    if (auto marked = MarkForDeletion(handle->get(), "remove folder " + Describe(folder.path));
        !marked)
      return marked;
    found->place.folder->names.Forget(found->place.index);
    return {};
  }

 private:
  static std::unexpected<Error> Described(Error error, std::string_view what,
                                          std::u16string_view path) {
    error.detail = std::string(what) + " " + Describe(path) + ": " + error.detail;
    return std::unexpected(std::move(error));
  }

  Result<OpenedFile> OpenFile(const FileObject& file) override {
    auto found = FindFile(file.path);
    if (!found) return std::unexpected(found.error());
    auto handle =
        found->drive->OpenInside(found->drive->HostPath(found->place), GENERIC_READ, true);
    if (!handle) return Described(std::move(handle.error()), "open", file.path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle->get(), &info))
      return std::unexpected(ErrorFromWin32(::GetLastError(), "examine " + Describe(file.path)));
    if (KindOfHandle(handle->get(), info) != Kind::kFile)
      return Fail(ErrorCode::kNotAFile, "not a file: " + Describe(file.path));
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return OpenedFile{std::make_unique<Win32FileReader>(std::move(*handle)),
                      static_cast<std::size_t>(size)};
  }

  static Kind KindOfHandle(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kFolder;
    return ::GetFileType(handle) == FILE_TYPE_DISK ? Kind::kFile : Kind::kOther;
  }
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

bool HostKeepsMoveFolders() { return false; }

// Never reached from the front ends, which ask HostKeepsMoveFolders first; refused all the same.
MoveFolderResult<FileSystemFactory> HostFileSystemFactory(DriveMap, const std::filesystem::path&) {
  return Refuse(MoveFolderProblem::kNotKeptByThisBuild);
}

MoveFolderResult<std::shared_ptr<MoveFolder>> OpenMoveFolder(const std::filesystem::path&,
                                                             const DriveMap&) {
  return Refuse(MoveFolderProblem::kNotKeptByThisBuild);
}

}  // namespace orvinta
