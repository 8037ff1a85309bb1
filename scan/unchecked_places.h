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
//
// However many places fail (a bd1.orv of millions of records under one locked folder), the
// message names at most kMostNamed of them, and stops naming once it holds kLongestText
// characters; then it ends with kOtherPlaces. So what a run keeps does not grow with the
// database, and the box stays one a person can read.
class UncheckedPlaces : public FailureList {
 public:
  static constexpr std::size_t kMostNamed = 100;
  static constexpr std::size_t kLongestText = 16 * 1024;
  // Ends the message when more places failed than it names.
  static constexpr std::u16string_view kOtherPlaces = u"; и другие места";

  UncheckedPlaces() : FailureList(texts::kCheckFailed) {}
  void Add(std::u16string_view path, const Error& error) {
    if (full_ || named_.contains(path)) return;
    if (named_.size() == kMostNamed || size() >= kLongestText) {
      full_ = true;
      AddTail(kOtherPlaces);
      return;
    }
    named_.emplace(path);
    FailureList::Add(path, error);
  }

 private:
  std::set<std::u16string, std::less<>> named_;
  bool full_ = false;
};

}  // namespace orvinta
