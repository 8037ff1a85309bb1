// The one place where a Win32 error code (or a native status, through the Win32 code it
// stands for) becomes an Error of the file services.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/error.h"

namespace orvinta {

// `error_code` is what GetLastError() answered; `what` names the operation and its object
// for the log ("open C:\\x.js").
Error ErrorFromWin32(std::uint32_t error_code, std::string_view what);
// `status` is what an ntdll call answered (an NTSTATUS).
Error ErrorFromNtStatus(std::int32_t status, std::string_view what);

}  // namespace orvinta
