// The text of one DetectionPrompt and the threat name (or verdict) it names: the text is
// shown, and a file moved after a Yes is recorded with both.
#pragma once

#include <string>
#include <string_view>

namespace orvinta {

struct PromptText {
  std::u16string text;
  std::u16string_view threat;  // of a rule table or a verdict constant: lives for the run
};

}  // namespace orvinta
