// Places a run could not look into, named to the user once, before the final message.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "scan/failure_list.h"
#include "scan/texts.h"

namespace orvinta {

// Places that exist but could not be read (a folder that cannot be listed or opened, a file
// that cannot be read), gathered through a run into one OK message with the exclamation icon
// before the final message: "Не удалось проверить: " then each Windows path with its reason,
// in the order met, "; " between them, and a full stop. A place met again (a folder both
// swept and searched for scripts) is named once, with the reason first met.
class UncheckedPlaces : public FailureList {
 public:
  UncheckedPlaces() : FailureList(texts::kCheckFailed) {}
  void Add(std::u16string_view path, const Error& error) {
    if (named_.emplace(path).second) FailureList::Add(path, error);
  }

 private:
  std::set<std::u16string, std::less<>> named_;
};

}  // namespace orvinta
