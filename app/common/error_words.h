// What the user is told of a platform failure after the reason its code gives, in the
// language the program speaks: the platform's own words for it (Error::own_words) said in that
// language, else the host's own words as the host gave them; "" when there are none.
#pragma once

#include <string>

#include "platform/error.h"

namespace orvinta {

std::string WordsOf(const Error& error);

}  // namespace orvinta
