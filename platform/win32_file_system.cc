#include "platform/win32_file_system.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/drive_file_system.h"
#include "platform/host_file_system.h"
#include "platform/host_name.h"
#include "platform/nt_file.h"
#include "platform/win32_drive.h"
#include "platform/win32_error.h"
#include "platform/win32_move_folder.h"
#include "platform/win32_set_aside.h"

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
  // Let go once the file is marked for deletion or has left its place, so the name goes
  // with the delete's own handle.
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
  Win32FileSystem(DriveMap drives, std::shared_ptr<Win32MoveFolder> move_folder,
                  RestartDeletion delete_at_restart)
      : DriveFileSystem(std::move(drives)),
        move_folder_(std::move(move_folder)),
        delete_at_restart_(std::move(delete_at_restart)) {}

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
    auto removable = CheckRemovable(file);
    if (!removable) return std::unexpected(std::move(removable.error()));
    return Delete(*removable, file);
  }

  Result<SetAsideFile> SetAside(const FileObject& file) override {
    auto removable = CheckRemovable(file);
    if (!removable) return std::unexpected(std::move(removable.error()));
    // A link in the file's place would be set aside, and its target stay.
    if (removable->is_link)
      return Fail(ErrorCode::kNotAFile, "a link in the file's place: " + Describe(file.path));
    return SetAsideChecked(*removable, file);
  }

  Result<MovedFile> Move(const FileObject& file, const Finding& finding) override {
    if (!move_folder_) return Fail(ErrorCode::kAccessDenied, "no folder to move files into");
    auto removable = CheckRemovable(file);
    if (!removable) return std::unexpected(std::move(removable.error()));
    if (removable->is_link)
      return Fail(ErrorCode::kNotAFile, "a link in the file's place: " + Describe(file.path));
    // Held open from here on: whatever happens to its name, this is the file that is
    // stored, and no other file can take its file id.
    auto held = removable->found.drive->OpenInside(removable->host_path,
                                                   GENERIC_READ | FILE_READ_ATTRIBUTES, false);
    if (!held) return Described(std::move(held.error()), "open", file.path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(held->get(), &info) ||
        IdentityOf(held->get(), info) != IdentityOf(removable->handle.get(), removable->info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      return Fail(ErrorCode::kChanged, "replaced while it was opened: " + Describe(file.path));
    removable->handle = Win32Handle();
    // A move keeps the way back: a name the manifest cannot keep exactly is not moved.
    std::optional<std::string> host_path = HostPathOf(*removable);
    if (!host_path)
      return Fail(ErrorCode::kDecode, "no name the manifest can keep: " + Describe(file.path));
    MoveRecord record;
    record.path = file.path;
    record.shown_path = finding.shown_path;
    record.host_path = std::move(*host_path);
    record.threat = finding.threat;
    record.question = finding.question;
    auto pending = move_folder_->Begin(held->get(), removable->host_path, std::move(record));
    if (!pending) return Refused(std::move(pending.error()), file.path);
    // The delete itself, with every check made again at the last moment; the open file is
    // its pin. Last of all, the file must be byte for byte what was stored.
    FileObject pinned = file;
    pinned.pin = std::make_shared<Win32Pin>(Win32Handle());
    auto again = CheckRemovable(pinned);
    if (!again) return std::unexpected(std::move(again.error()));
    if (auto same = (*pending)->Unchanged(); !same) return Refused(same.error(), file.path);
    MovedFile moved{(*pending)->stored_path(), (*pending)->sha256(), std::nullopt};
    if (auto deleted = Delete(*again, file); !deleted) {
      // A running program's image leaves its place all the same, its copy kept.
      if (deleted.error().code != ErrorCode::kInUse) return std::unexpected(deleted.error());
      auto aside = SetAsideChecked(*again, file);
      if (!aside)
        return std::unexpected(StaysInUse(std::move(deleted.error()), std::move(aside.error())));
      moved.in_use = MovedFile::InUse{std::move(deleted.error()), std::move(*aside)};
    }
    again->handle = Win32Handle();
    *held = Win32Handle();  // the name goes with the last handle
    (*pending)->Finish(moved.in_use ? &moved.in_use->set_aside : nullptr);
    return moved;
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
        !marked) {
      // No program runs a folder: the system keeps it for its read-only mark.
      if (marked.error().code == ErrorCode::kInUse) marked.error().code = ErrorCode::kAccessDenied;
      return marked;
    }
    found->place.folder->names.Forget(found->place.index);
    return {};
  }

 private:
  // What the checks of a delete found: the file, and a handle on it that may delete it.
  struct Removable {
    Found found;
    std::wstring host_path;
    Win32Handle handle;
    BY_HANDLE_FILE_INFORMATION info;
    bool is_link = false;
  };

  // Every check a delete makes before it removes anything (see FileSystemService::Remove).
  Result<Removable> CheckRemovable(const FileObject& file) {
    auto found = FindRemovableFile(file.path);
    if (!found) return std::unexpected(found.error());
    Win32Drive::Entry& entry = *found->entry;
    // The disk itself decides, not what this scan saw: the entry, opened without following a
    // reparse point, must still be the very file that was fetched, and not read-only now.
    Removable removable{*found, found->drive->HostPath(found->place), {}, {}, false};
    auto handle =
        found->drive->OpenInside(removable.host_path, DELETE | FILE_READ_ATTRIBUTES, false);
    if (!handle) return Described(std::move(handle.error()), "open", file.path);
    removable.handle = std::move(*handle);
    BY_HANDLE_FILE_INFORMATION& info = removable.info;
    if (!::GetFileInformationByHandle(removable.handle.get(), &info))
      return std::unexpected(ErrorFromWin32(::GetLastError(), "examine " + Describe(file.path)));
    removable.is_link = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // A pinned file's id cannot have been taken by another: the same id is the same file,
    // whatever became of its metadata. Unpinned, a changed change time counts as replaced.
    const bool pinned = dynamic_cast<const Win32Pin*>(file.pin.get()) != nullptr;
    FileIdentity now = IdentityOf(removable.handle.get(), info);
    if (pinned) now.change_time = file.identity.change_time;
    if (now != file.identity || removable.is_link != entry.is_link)
      return Fail(ErrorCode::kChanged, "replaced since it was fetched: " + Describe(file.path));
    if (!removable.is_link && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return Fail(ErrorCode::kChanged, "no longer a file: " + Describe(file.path));
    // A link's own read-only mark says nothing; the file shown was its target.
    const DWORD attributes = removable.is_link ? entry.attributes : info.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_READONLY)
      return Fail(ErrorCode::kReadOnly, Describe(file.path));
    return removable;
  }

  // The file of `removable`, past every check of a delete, set aside through its checked
  // handle (see win32_set_aside.h).
  Result<SetAsideFile> SetAsideChecked(Removable& removable, const FileObject& file) {
    auto aside =
        SetAsideUntilRestart(removable.handle.get(), removable.host_path, delete_at_restart_);
    if (!aside) return Refused(std::move(aside.error()), file.path);
    if (const auto* pin = dynamic_cast<const Win32Pin*>(file.pin.get())) pin->Release();
    removable.found.place.folder->names.Forget(removable.found.place.index);
    return aside;
  }

  // The last step of a delete: the name goes when the checked handle closes. Refused, the file
  // stays pinned as it was.
  Result<void> Delete(Removable& removable, const FileObject& file) {
    if (auto marked = MarkForDeletion(removable.handle.get(), "delete " + Describe(file.path));
        !marked) {
      // The system keeps a read-only file too: one made so since the checks is told as such.
      BY_HANDLE_FILE_INFORMATION info;
      if (marked.error().code == ErrorCode::kInUse &&
          (!::GetFileInformationByHandle(removable.handle.get(), &info) ||
           (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)))
        return Fail(ErrorCode::kReadOnly, Describe(file.path));
      return marked;
    }
    if (const auto* pin = dynamic_cast<const Win32Pin*>(file.pin.get())) pin->Release();
    removable.found.place.folder->names.Forget(removable.found.place.index);
    return {};
  }

  // Where the entry lies below its drive's folder, as the manifest keeps it: the names of the
  // folders on the way and its own as a POSIX host spells them (EncodeHostName), "/" between
  // them, so both hosts record one place alike; nullopt for a name no host spelling gives
  // back exactly (a lone surrogate that is no escape of a host byte).
  static std::optional<std::string> HostPathOf(const Removable& removable) {
    const std::wstring root = removable.found.drive->HostPath({});
    std::wstring_view below = removable.host_path;
    below.remove_prefix(std::min(below.size(), root.size()));
    while (below.starts_with(L'\\')) below.remove_prefix(1);
    std::string host_path;
    for (std::size_t start = 0; start <= below.size();) {
      const std::size_t end = std::min(below.find(L'\\', start), below.size());
      const std::wstring_view name = below.substr(start, end - start);
      std::optional<std::string> bytes =
          EncodeHostName({reinterpret_cast<const char16_t*>(name.data()), name.size()});
      if (!bytes) return std::nullopt;
      host_path += (start == 0 ? "" : "/") + *bytes;
      start = end + 1;
    }
    return host_path;
  }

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

  std::shared_ptr<Win32MoveFolder> move_folder_;
  RestartDeletion delete_at_restart_;
};

}  // namespace

FileSystemFactory Win32FileSystemFactory(DriveMap drives,
                                         std::shared_ptr<Win32MoveFolder> move_folder,
                                         RestartDeletion delete_at_restart) {
  return [drives = std::move(drives), move_folder = std::move(move_folder),
          delete_at_restart = std::move(delete_at_restart)] {
    return std::make_unique<Win32FileSystem>(drives, move_folder, delete_at_restart);
  };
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

MoveFolderResult<FileSystemFactory> HostFileSystemFactory(
    DriveMap drives, const std::filesystem::path& move_folder) {
  auto folder = Win32MoveFolder::Open(move_folder, drives);
  if (!folder) return std::unexpected(std::move(folder.error()));
  return Win32FileSystemFactory(std::move(drives), std::move(*folder));
}

MoveFolderResult<std::shared_ptr<MoveFolder>> OpenMoveFolder(const std::filesystem::path& folder,
                                                             const DriveMap& drives) {
  auto opened = Win32MoveFolder::Open(folder, drives, /*make_missing=*/false);
  if (!opened) return std::unexpected(std::move(opened.error()));
  return std::shared_ptr<MoveFolder>(std::move(*opened));
}

}  // namespace orvinta
