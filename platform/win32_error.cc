/*
 * Turns a Win32 error code into an Error: a fixed table picks the ErrorCode, and the system's own
 * message, trimmed, becomes both the plain words and the tail of a "what: words" detail. A native
 * status takes the same path once it is converted to its Win32 code.
 */
#include "platform/win32_error.h"

#include <windows.h>
#include <winternl.h>

#include <string>

#include "platform/host_name.h"

namespace orvinta {
namespace {

struct Win32ErrorRow {
  DWORD error_code;
  ErrorCode code;
};

// clang-format off
inline constexpr Win32ErrorRow kWin32ErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, ErrorCode::kNotFound},
    {ERROR_PATH_NOT_FOUND, ErrorCode::kNotFound},
    {ERROR_INVALID_NAME, ErrorCode::kNotFound},
    {ERROR_BAD_NETPATH, ErrorCode::kNotFound},
    {ERROR_NOT_READY, ErrorCode::kNotFound},  // a drive without its medium
    {ERROR_DIRECTORY, ErrorCode::kNotFound},  // a file where a folder was seen
    {ERROR_CANT_ACCESS_FILE, ErrorCode::kNotAFile},
    {ERROR_ACCESS_DENIED, ErrorCode::kAccessDenied},
    {ERROR_SHARING_VIOLATION, ErrorCode::kHeldOpen},
    {ERROR_LOCK_VIOLATION, ErrorCode::kHeldOpen},
    {ERROR_WRITE_PROTECT, ErrorCode::kAccessDenied},
    {ERROR_DIR_NOT_EMPTY, ErrorCode::kNotEmpty},
};
// clang-format on

}  // namespace

Error ErrorFromWin32(std::uint32_t error_code, std::string_view what) {
  ErrorCode code = ErrorCode::kIo;
  // A linear scan where the first matching row wins; a code absent from the table, such as
  // ERROR_DISK_FULL, keeps kIo.
  for (const Win32ErrorRow& row : kWin32ErrorTable) {
    if (row.error_code == error_code) {
      code = row.code;
      break;
    }
  }
  std::string detail(what);
  detail += ": ";
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // When FormatMessageW fails it answers 0 and leaves text null, so the view is empty and the
  // numeric fallback below is used.
  std::u16string_view message(reinterpret_cast<const char16_t*>(text), length);
  // Drops the trailing line break, spaces and full stop of the system's text, so the words read as
  // one clause after ": ".
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                              message.back() == u' ' || message.back() == u'.'))
    message.remove_suffix(1);
  std::string words =
      message.empty() ? "error " + std::to_string(error_code) : ToDisplayUtf8(message);
  // Freed only after ToDisplayUtf8 has copied the text, because message still points into this
  // buffer.
  if (text != nullptr) ::LocalFree(text);
  detail += words;
  return Error{code, std::move(detail), std::move(words)};
}

Error ErrorFromNtStatus(std::int32_t status, std::string_view what) {
  return ErrorFromWin32(::RtlNtStatusToDosError(status), what);
}

}  // namespace orvinta
