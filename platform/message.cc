/*
 * Fills "{d}" placeholders with names, copying every other character as it is.
 */
#include "platform/message.h"

namespace orvinta {

std::string FillIn(std::string_view text, std::span<const std::string> names) {
  std::string said;
  said.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a single digit between braces counts, so "{10}" is copied unchanged.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '0');
      if (index < names.size()) said += names[index];
      i += 2;
      continue;
    }
    said += text[i];
  }
  return said;
}

}  // namespace orvinta
