// The one place where a host error number becomes an Error of the file services.
#pragma once

#include <string_view>

#include "platform/error.h"

namespace orvinta {

// `what` names the operation and its object for the log ("open C:\\x.js").
Error ErrorFromErrno(int error_number, std::string_view what);

}  // namespace orvinta
