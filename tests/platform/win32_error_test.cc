// How the Windows services name a failure: the system's codes that decide which reason the
// user reads (a refusal of rights, a file held open by another program, a file in use).
#include "platform/win32_error.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace orvinta {
namespace {

TEST(Win32Error, EachRefusalKeepsItsOwnReason) {
  struct Case {
    DWORD error;
    ErrorCode code;
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, ErrorCode::kAccessDenied},
      {ERROR_WRITE_PROTECT, ErrorCode::kAccessDenied},
      {ERROR_SHARING_VIOLATION, ErrorCode::kHeldOpen},
      {ERROR_LOCK_VIOLATION, ErrorCode::kHeldOpen},
      {ERROR_FILE_NOT_FOUND, ErrorCode::kNotFound},
      {ERROR_DIR_NOT_EMPTY, ErrorCode::kNotEmpty},
      {ERROR_DISK_FULL, ErrorCode::kIo},
  };
  for (const Case& c : cases) {
    const Error error = ErrorFromWin32(c.error, "open C:\\x.exe");
    EXPECT_EQ(error.code, c.code) << c.error;
    EXPECT_TRUE(error.detail.starts_with("open C:\\x.exe: ")) << error.detail;
  }
}

}  // namespace
}  // namespace orvinta
