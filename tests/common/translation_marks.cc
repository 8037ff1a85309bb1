// Marks that must not compile (CASE 1 and on) beside ones that must (CASE 0): each mark's
// placeholders are checked against its arguments as it compiles (translation.h).
#include <string>

#include "app/common/translation.h"

namespace orvinta {

constexpr Message kOneName = Msg("one {0}");

std::string Said(const std::string& name) {
#if CASE == 0
  return Tr("the folder {0} given for drive {1}", name, 3) + Tr("{1} {0}", 1, 2) +
         Tr(kOneName, name) + std::string(Translated(kOneName));
#elif CASE == 1
  return Tr("the folder {0}", name, name);  // more arguments than placeholders
#elif CASE == 2
  return Tr("the folder {0} and {1}", name);  // fewer
#elif CASE == 3
  return Tr("the folder {1}", name);  // a number skipped
#elif CASE == 4
  return Tr("a brace { alone");
#elif CASE == 5
  return Tr(kOneName);  // a constant needs its names too
#elif CASE == 6
  constexpr Message kEmpty = Msg("");  // the catalogue's header is no text
  return Tr(kEmpty) + name;
#elif CASE == 7
  const Message chosen = name.empty() ? kOneName : Msg("other {0}");
  return Tr(chosen, name);  // chosen at run time: FillIn(Translated(chosen), ...) says it
#endif
}

}  // namespace orvinta
