// Failures the user hears of in one OK message with the exclamation icon: a heading, then
// each path with its reason in the user's words, "; " between them, and a full stop.
#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"
#include "scan/scan_ui.h"

namespace orvinta {

class FailureList {
 public:
  explicit FailureList(std::u16string_view heading) : heading_(heading) {}
  void Add(std::u16string_view path, const Error& error);
  // Shows the message when anything was added.
  void Report(ScanUi& ui) const;

 protected:
  // Characters of the message so far.
  std::size_t size() const { return text_.size(); }
  // Adds `tail` as it stands, after what was added before.
  void AddTail(std::u16string_view tail) { text_ += tail; }

 private:
  std::u16string_view heading_;
  std::u16string text_;
};

}  // namespace orvinta
