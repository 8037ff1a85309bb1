#include "app/common/visible_text.h"

namespace orvinta {

std::string EscapeControls(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned int code) {
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F
      escape(next);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

StartFailure WithVisibleNames(StartFailure failure) {
  for (std::string& name : failure.names) name = EscapeControls(name);
  return failure;
}

}  // namespace orvinta
