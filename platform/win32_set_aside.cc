#include "platform/win32_set_aside.h"

#include <windows.h>
// After windows.h, which they need.
#include <wincrypt.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win32_drive.h"
#include "platform/win32_error.h"
#include "platform/win32_folder_rights.h"

namespace orvinta {
namespace {

constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035);
// Tries at a free name before giving up; 128 random bits make a second try all but unknown.
constexpr int kNameTries = 4;
// Where the system keeps its list of deletions at the next restart.
constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// FILE_RENAME_INFORMATION, which only the driver kit's headers declare: the new name, here
// relative to an open folder.
struct RenameInformation {
  BOOLEAN replace_if_exists;
  HANDLE root_directory;
  ULONG file_name_length;
  WCHAR file_name[1];
};

// 32 hexadecimal digits from the system's random numbers, then ".del": a name no file has.
Result<std::wstring> RandomName() {
  HCRYPTPROV provider = 0;
  unsigned char bytes[16];
  const bool made = ::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL,
                                           CRYPT_VERIFYCONTEXT | CRYPT_SILENT) &&
                    ::CryptGenRandom(provider, sizeof bytes, bytes);
  const DWORD error = ::GetLastError();
  if (provider != 0) ::CryptReleaseContext(provider, 0);
  if (!made) return std::unexpected(ErrorFromWin32(error, "draw a name to set a file aside"));
  constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring name;
  for (unsigned char byte : bytes) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 0xf];
  }
  return name + L".del";
}

// The folder at `path` on the volume at `root`, made when missing, held without sharing its
// deletion: only a folder of ours, no reparse point, that nobody else may change. On a volume
// that keeps no rights at all (FAT) anyone may change anything there, the drive's own files
// too: such a folder serves as it is, and the name no file has still keeps others' files off
// the list.
Result<Win32Handle> OpenAsideFolder(const std::wstring& root, const std::wstring& path) {
  const std::string shown = ShownPath(path);
  if (!MakeOwnFolder(path) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return std::unexpected(ErrorFromWin32(::GetLastError(), "make " + shown));
  Win32Handle folder(::CreateFileW(
      path.c_str(), FILE_ADD_FILE | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder) return std::unexpected(ErrorFromWin32(::GetLastError(), "open " + shown));
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(folder.get(), &info))
    return std::unexpected(ErrorFromWin32(::GetLastError(), "examine " + shown));
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return Fail(ErrorCode::kAccessDenied, "not a folder of our own: " + shown);
  DWORD volume_flags = 0;
  if (::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &volume_flags, nullptr,
                              0) &&
      !(volume_flags & FILE_PERSISTENT_ACLS))
    return folder;
  auto writer = OtherWriter(folder.get());
  if (!writer) return Fail(ErrorCode::kAccessDenied, "examine " + shown + ": " + writer.error());
  if (!writer->empty())
    return Fail(ErrorCode::kAccessDenied, "others may change " + shown + ": " + *writer);
  return folder;
}

// Renames the open `file` to `name` in the open `folder`, never over another file.
NTSTATUS Rename(HANDLE file, HANDLE folder, const std::wstring& name) {
  std::vector<std::byte> buffer(offsetof(RenameInformation, file_name) +
                                name.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<RenameInformation*>(buffer.data());
  rename->replace_if_exists = FALSE;
  rename->root_directory = folder;
  rename->file_name_length = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), rename->file_name);
  IO_STATUS_BLOCK io{};
  return ::NtSetInformationFile(file, &io, rename, static_cast<ULONG>(buffer.size()),
                                FileRenameInformation);
}

}  // namespace

Result<void> DeleteAtRestart(const std::wstring& path) {
  const std::string what = "have " + ShownPath(path) + " deleted at the restart";
  // MoveFileExW does not always say why it failed (Wine leaves the last error as it was), so
  // whether the user may change the list at all is asked of its key first.
  HKEY key = nullptr;
  const LONG opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0,
                                      KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
  if (opened != ERROR_SUCCESS) return std::unexpected(ErrorFromWin32(opened, what));
  ::RegCloseKey(key);
  ::SetLastError(ERROR_SUCCESS);
  if (!::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
    return std::unexpected(ErrorFromWin32(::GetLastError(), what));
  return {};
}

Result<SetAsideFile> SetAsideUntilRestart(void* file, const std::wstring& path,
                                          const RestartDeletion& delete_at_restart) {
  std::vector<wchar_t> root(path.size() + 2);
  if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size())))
    return std::unexpected(
        ErrorFromWin32(::GetLastError(), "find the volume of " + ShownPath(path)));
  std::wstring volume = root.data();
  if (!volume.ends_with(L'\\')) volume += L'\\';
  const std::wstring folder_path = volume + std::wstring(kSetAsideFolder);
  auto folder = OpenAsideFolder(volume, folder_path);
  if (!folder) return std::unexpected(std::move(folder.error()));
  for (int tries = 0; tries < kNameTries; ++tries) {
    auto name = RandomName();
    if (!name) return std::unexpected(std::move(name.error()));
    const NTSTATUS status = Rename(file, folder->get(), *name);
    if (status == kNameCollision) continue;
    if (!NT_SUCCESS(status))
      return std::unexpected(ErrorFromNtStatus(status, "set aside " + ShownPath(path)));
    // The folder is still held: the name handed on is the file's until it is on the list.
    const std::wstring now_at = folder_path + L'\\' + *name;
    SetAsideFile aside{ShownPath(now_at), std::nullopt};
    if (Result<void> listed = delete_at_restart(now_at); !listed)
      aside.not_at_restart = std::move(listed.error());
    return aside;
  }
  return Fail(ErrorCode::kIo, "no free name in " + ShownPath(folder_path));
}

}  // namespace orvinta
