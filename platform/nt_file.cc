#include "platform/nt_file.h"

#include <windows.h>
#include <winternl.h>

#include <utility>
#include <vector>

#include "platform/win32_error.h"

// Declared by the driver kit's headers only, which do not mix with <windows.h>.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event,
                                               PIO_APC_ROUTINE apc_routine, PVOID apc_context,
                                               PIO_STATUS_BLOCK io_status, PVOID information,
                                               ULONG length, FILE_INFORMATION_CLASS info_class,
                                               BOOLEAN single_entry, PUNICODE_STRING file_name,
                                               BOOLEAN restart_scan);

namespace orvinta {
namespace {

constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kNoSuchFile = static_cast<NTSTATUS>(0xC000000F);
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS kCannotDelete = static_cast<NTSTATUS>(0xC0000121);

// What an object's name needs beside its text; most names fit this at the first try.
constexpr ULONG kFirstNameBuffer = 1024;

// Looked up once: 32-bit XP's kernel32 has neither call.
struct RedirectionCalls {
  BOOL(WINAPI* disable)(PVOID* old_value) = nullptr;
  BOOL(WINAPI* revert)(PVOID old_value) = nullptr;
};

const RedirectionCalls& Redirection() {
  static const RedirectionCalls calls = [] {
    RedirectionCalls found;
    if (HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll")) {
      found.disable = reinterpret_cast<decltype(found.disable)>(
          reinterpret_cast<void*>(::GetProcAddress(kernel32, "Wow64DisableWow64FsRedirection")));
      found.revert = reinterpret_cast<decltype(found.revert)>(
          reinterpret_cast<void*>(::GetProcAddress(kernel32, "Wow64RevertWow64FsRedirection")));
    }
    if (found.disable == nullptr || found.revert == nullptr) found = {};
    return found;
  }();
  return calls;
}

}  // namespace

Result<bool> ReadFolderEntries(void* folder, bool restart, std::span<std::uint64_t> buffer) {
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtQueryDirectoryFile(
      folder, nullptr, nullptr, nullptr, &io, buffer.data(),
      static_cast<ULONG>(buffer.size_bytes()), FileIdBothDirectoryInformation, FALSE, nullptr,
      restart ? TRUE : FALSE);
  // A folder without even "." and ".." (the root of a FAT volume with nothing on it) has no
  // first entry to give.
  if (status == kNoMoreFiles || (restart && status == kNoSuchFile)) return false;
  if (!NT_SUCCESS(status)) return std::unexpected(ErrorFromNtStatus(status, "list folder"));
  return true;
}

Result<std::u16string> HandleName(void* handle) {
  std::vector<std::uint64_t> buffer(kFirstNameBuffer / sizeof(std::uint64_t));  // aligned
  while (true) {
    const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(std::uint64_t));
    ULONG needed = 0;
    const NTSTATUS status =
        ::NtQueryObject(handle, ObjectNameInformation, buffer.data(), size, &needed);
    if (NT_SUCCESS(status)) {
      const auto* info = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(buffer.data());
      return std::u16string(reinterpret_cast<const char16_t*>(info->Name.Buffer),
                            info->Name.Length / sizeof(wchar_t));
    }
    const bool too_small = status == kBufferOverflow || status == kInfoLengthMismatch ||
                           status == kBufferTooSmall;
    if (!too_small || needed <= size)
      return std::unexpected(ErrorFromNtStatus(status, "find where the handle leads"));
    buffer.resize((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  }
}

Result<std::int64_t> ChangeTime(void* handle) {
  FILE_BASIC_INFORMATION basic{};
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      ::NtQueryInformationFile(handle, &io, &basic, sizeof basic, FileBasicInformation);
  if (!NT_SUCCESS(status)) return std::unexpected(ErrorFromNtStatus(status, "examine"));
  return basic.ChangeTime.QuadPart;
}

Result<void> MarkForDeletion(void* handle, std::string_view what) {
  FILE_DISPOSITION_INFORMATION disposition{TRUE};
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtSetInformationFile(handle, &io, &disposition, sizeof disposition,
                                                 FileDispositionInformation);
  if (NT_SUCCESS(status)) return {};
  Error error = ErrorFromNtStatus(status, what);
  // The system keeps a file while a program runs it or maps it (and a read-only one, which
  // the callers rule out first). Win32 words it as "access denied", which would belie the
  // reason the code gives: the code says it all, and the log keeps the rest.
  if (status == kCannotDelete) {
    error.code = ErrorCode::kInUse;
    error.host_words.clear();
  }
  return std::unexpected(std::move(error));
}

RedirectionOff::RedirectionOff() {
  if (Redirection().disable != nullptr) off_ = Redirection().disable(&old_);
}

RedirectionOff::~RedirectionOff() {
  if (!off_) return;
  const DWORD error = ::GetLastError();  // what the open under it answered
  Redirection().revert(old_);
  ::SetLastError(error);
}

}  // namespace orvinta
