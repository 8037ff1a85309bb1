#include "platform/host_name.h"

#include "platform/utf8.h"

namespace orvinta {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // plus a byte of 0x80 or more, or a backslash
// A host name may hold a backslash, which in a Windows path would split the name in two.
constexpr char16_t kEscapedBackslash = kEscapeBase + '\\';
// Walks UTF-16 text by code point; `on_lone` gets each lone surrogate.
template <class OnCodePoint, class OnLone>
void ForEachCodePoint(std::u16string_view text, OnCodePoint on_code_point, OnLone on_lone) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      on_code_point(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      on_lone(unit);
    } else {
      on_code_point(unit);
    }
  }
}

// Decodes UTF-8, each byte that is not part of it escaped, and the backslash too.
void AppendDecoded(std::string_view bytes, std::u16string& name) {
  while (!bytes.empty()) {
    // Host names are mostly ASCII, every byte of it a character of its own: no decoding.
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first < 0x80 && first != '\\') {
      name += static_cast<char16_t>(first);
      bytes.remove_prefix(1);
      continue;
    }
    char32_t code_point = 0;
    std::size_t length = DecodeUtf8(bytes, code_point);
    if (length == 0) {
      // Only bytes of 0x80 and above can fail to decode, so the escape stays in U+DC80..DCFF.
      name += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[0]));
      length = 1;
    } else if (code_point == u'\\') {
      name += kEscapedBackslash;
    } else {
      AppendUtf16(name, code_point);
    }
    bytes.remove_prefix(length);
  }
}

}  // namespace

std::u16string DecodeHostName(std::string_view bytes) {
  std::u16string name;
  name.reserve(bytes.size());
  AppendHostName(bytes, name);
  return name;
}

void AppendHostName(std::string_view bytes, std::u16string& name) { AppendDecoded(bytes, name); }

std::optional<std::string> EncodeHostName(std::u16string_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  bool valid = true;
  bool any_escape = false;
  ForEachCodePoint(
      name,
      [&](char32_t code_point) {
        if (code_point == 0 || code_point == u'\\') valid = false;  // no host name decodes so
        AppendUtf8(bytes, code_point);
      },
      [&](char16_t lone) {
        if ((lone < kEscapeBase + 0x80 || lone > kEscapeBase + 0xFF) && lone != kEscapedBackslash)
          valid = false;
        bytes += static_cast<char>(lone - kEscapeBase);
        any_escape = true;
      });
  if (!valid) return std::nullopt;
  // Escaped bytes that happen to form valid UTF-8 would name the same host file as the plain
  // characters do; only the form that decoding produces is accepted.
  if (any_escape && DecodeHostName(bytes) != name) return std::nullopt;
  return bytes;
}

std::string ToDisplayUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text, [&](char32_t code_point) { AppendUtf8(out, code_point); },
      [&](char16_t) { AppendUtf8(out, kReplacementCharacter); });
  return out;
}

}  // namespace orvinta
