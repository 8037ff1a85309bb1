// Failures of the Windows file services, returned as values.
//
// Every operation of the platform layer answers with a Result: the value, or an Error that
// says what kind of failure it was (so a caller can word it for the user) and a short detail
// for logs. Nothing in this layer throws across its interface.
#pragma once

#include <expected>
#include <string>

namespace orvinta {

enum class ErrorCode {
  kNotFound,      // no such file or folder on a mapped drive, or the drive is not mapped
  kNotAFile,      // the path names a folder, device, FIFO or socket where a file was asked for
  kAccessDenied,  // the host refused the operation
  kReadOnly,      // delete without force on a read-only file
  kChanged,       // the path now names another file than the one fetched, or none by that way
  kThroughLink,   // a folder on the path is a link: the entry is not physically where it is named
  kUnknownAttributes,  // the host cannot tell the entry's DOS attributes (read-only may be set)
  kNotEmpty,           // a folder still holds entries
  kDecode,             // text that the code page cannot convert, or an unknown code page
  kIo,                 // any other host failure
};

struct Error {
  ErrorCode code;
  std::string detail;  // UTF-8, for logs and diagnostics; never parsed
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> Fail(ErrorCode code, std::string detail = {}) {
  return std::unexpected(Error{code, std::move(detail)});
}

}  // namespace orvinta
