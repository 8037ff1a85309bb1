#include "platform/posix_error.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace orvinta {
namespace {

struct ErrnoRow {
  int error_number;
  ErrorCode code;
};

// clang-format off
inline constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, ErrorCode::kNotFound},
    {ENOTDIR, ErrorCode::kNotFound},
    {ENAMETOOLONG, ErrorCode::kNotFound},
    {ELOOP, ErrorCode::kChanged},  // a link where a file or folder was seen
    {EISDIR, ErrorCode::kNotAFile},
    {ENXIO, ErrorCode::kNotAFile},
    {EACCES, ErrorCode::kAccessDenied},
    {EPERM, ErrorCode::kAccessDenied},
    {EROFS, ErrorCode::kAccessDenied},
    {EBUSY, ErrorCode::kAccessDenied},
    {ETXTBSY, ErrorCode::kAccessDenied},
    {ENOTEMPTY, ErrorCode::kNotEmpty},
    {EEXIST, ErrorCode::kNotEmpty},  // what some file systems answer for a full folder
};
// clang-format on

}  // namespace

Error ErrorFromErrno(int error_number, std::string_view what) {
  ErrorCode code = ErrorCode::kIo;
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.error_number == error_number) {
      code = row.code;
      break;
    }
  }
  std::string words = std::strerror(error_number);
  std::string detail(what);
  detail += ": ";
  detail += words;
  return Error{code, std::move(detail), std::move(words)};
}

}  // namespace orvinta
