/*
 * Words for an Error: its own message translated and filled in, else the host's words.
 */
#include "app/common/error_words.h"

#include "app/common/translation.h"

namespace orvinta {

std::string WordsOf(const Error& error) {
  if (error.own_words) return FillIn(Translated(*error.own_words), error.own_names);
  return error.host_words;
}

}  // namespace orvinta
