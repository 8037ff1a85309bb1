/*
 * Words a failure by its problem's row in the front end's table, names filled in; no row gives
 * empty text.
 */
#include "app/common/start_failure.h"

#include "app/common/front_end_texts.h"

namespace orvinta {

std::string Describe(const StartFailure& failure) {
  for (const StartMessage& message : front_end_texts::kStartMessages) {
    if (message.problem == failure.problem) return FillIn(Translated(message.text), failure.names);
  }
  return {};
}

}  // namespace orvinta
