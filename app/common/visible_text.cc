/*
 * Rewrites control characters and direction-changing marks in UTF-8 text as visible backslash
 * escapes, so they print instead of acting; a LeftToDo's UTF-16 paths and a StartFailure's names
 * go through it.
 */
#include "app/common/visible_text.h"

#include "platform/host_name.h"
#include "platform/utf8.h"

namespace orvinta {

namespace {

// The marks that turn the direction of the text after them, and how each is shown.
struct DirectionMark {
  std::string_view utf8;
  std::string_view shown;
};

// clang-format off
constexpr DirectionMark kDirectionMarks[] = {
    {"\u061C", "\\u061c"}, {"\u200E", "\\u200e"}, {"\u200F", "\\u200f"},
    {"\u202A", "\\u202a"}, {"\u202B", "\\u202b"}, {"\u202C", "\\u202c"},
    {"\u202D", "\\u202d"}, {"\u202E", "\\u202e"}, {"\u2066", "\\u2066"},
    {"\u2067", "\\u2067"}, {"\u2068", "\\u2068"}, {"\u2069", "\\u2069"},
};
// clang-format on

// The direction mark that `text` starts with, if any.
const DirectionMark* DirectionMarkAt(std::string_view text) {
  for (const DirectionMark& mark : kDirectionMarks)
    if (text.starts_with(mark.utf8)) return &mark;
  return nullptr;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // Writes "\x" and two lower-case hex digits, e.g. 0x1B as "\x1b".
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
    } else if (const DirectionMark* mark =
                   (byte >= 0xD8 ? DirectionMarkAt(text.substr(i)) : nullptr)) {
      // Reached only for a lead byte of D8 or more, since every listed mark's UTF-8 starts with D8
      // or E2 and lower bytes skip the search; the mark's remaining bytes are then stepped over.
      out += mark->shown;
      i += mark->utf8.size() - 1;
    } else {
      // Other bytes, invalid UTF-8 included, are copied; a trailing C2 is too, since `next` is
      // then 0.
      out += text[i];
    }
  }
  return out;
}

std::string VisibleText(std::u16string_view text) { return EscapeControls(ToDisplayUtf8(text)); }

LeftToDo WithVisiblePaths(LeftToDo left) {
  // Paths are escaped in UTF-8, then stored back as UTF-16.
  auto visible = [](std::u16string& path) { path = Utf16FromUtf8(VisibleText(path)); };
  for (std::u16string& path : left.at_restart) visible(path);
  for (LeftToDo::SetAside& file : left.after_restart) {
    visible(file.path);
    visible(file.now_at);
  }
  for (std::u16string& path : left.in_use) visible(path);
  return left;
}

StartFailure WithVisibleNames(StartFailure failure) {
  for (std::string& name : failure.names) name = EscapeControls(name);
  return failure;
}

}  // namespace orvinta
