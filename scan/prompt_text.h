// The text of one DetectionPrompt, the threat name (or verdict) it names and the path it
// shows the file by: the text is shown, a file moved after a Yes is recorded with all three,
// and the path is how a person is shown the file wherever else it is named.
#pragma once

#include <string>
#include <string_view>

namespace orvinta {

struct PromptText {
  std::u16string text;
  std::u16string_view threat;  // of a rule table or a verdict constant: lives for the run
  std::u16string shown_path;   // the path at the head of the text, as it stands there
};

}  // namespace orvinta
