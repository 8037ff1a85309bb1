// Why an operation of the file services failed, in the user's language: the reason that
// follows a path in the messages of a failed delete or an unreadable database.
#pragma once

#include <string_view>

#include "platform/error.h"

namespace orvinta {

std::u16string_view DescribeFailure(const Error& error);

}  // namespace orvinta
