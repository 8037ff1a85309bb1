#include "platform/host_name.h"

namespace orvinta {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // plus a byte of 0x80 or more, or a backslash
// A host name may hold a backslash, which in a Windows path would split the name in two.
constexpr char16_t kEscapedBackslash = kEscapeBase + '\\';
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the front of `bytes` and its code point, or 0
// when the front byte does not start one (overlong forms, surrogates and values above
// U+10FFFF are not valid).
std::size_t DecodeOne(std::string_view bytes, char32_t& code_point) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(0);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(at(i))) return 0;
    code_point = (code_point << 6) | (at(i) & 0x3F);
  }
  if (code_point < minimum || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

void AppendUtf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out += static_cast<char16_t>(code_point);
  } else {
    code_point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code_point >> 10));
    out += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  }
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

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
    char32_t code_point = 0;
    std::size_t length = DecodeOne(bytes, code_point);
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
      [&](char16_t) { AppendUtf8(out, kReplacement); });
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  while (!text.empty()) {
    char32_t code_point = kReplacement;
    const std::size_t length = DecodeOne(text, code_point);
    AppendUtf16(out, length == 0 ? kReplacement : code_point);
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

std::size_t ValidUtf8Length(std::string_view bytes) {
  char32_t code_point = 0;
  return bytes.empty() ? 0 : DecodeOne(bytes, code_point);
}

}  // namespace orvinta
