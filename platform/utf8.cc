/*
 * Decodes and encodes UTF-8 one character at a time, and turns UTF-8 into UTF-16. DecodeUtf8
 * checks a sequence's lead and length, then its continuation bytes, then the value it builds.
 * ForEachUtf8Character in the header drives DecodeUtf8 and supplies U+FFFD for each rejected byte;
 * Utf16FromUtf8 feeds that walk into AppendUtf16.
 */
#include "platform/utf8.h"

namespace orvinta {
namespace {

// A continuation byte has the bit pattern 10xxxxxx, so 0x80 through 0xBF.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How long a sequence that starts with `lead` is; 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong two-byte forms, and F5 and above could only reach past
  // U+10FFFF, so they start nothing; neither does a bare continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view bytes, char32_t& code_point) {
  if (bytes.empty()) return 0;
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const std::size_t length = SequenceLength(at(0));
  if (length == 0 || bytes.size() < length) return 0;
  // The lead's payload mask is indexed by length: for C3 A9 the length is 2, giving 0x03, and then
  // (0x03 << 6) | 0x29 = 0xE9.
  constexpr char32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t value = at(0) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(at(i))) return 0;
    value = (value << 6) | (at(i) & 0x3F);
  }
  // Overlong forms fall below the least value of their length (E0 80 80 gives 0 < 0x800); F4 90 80
  // 80 gives 0x110000, which is too large.
  if (value < kSmallest[length] || value > 0x10FFFF) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  code_point = value;
  return length;
}

std::size_t UnfinishedUtf8Tail(std::string_view bytes) {
  // A four-byte character missing its last byte has its lead three bytes back, so no more than
  // three need a look.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if (IsContinuation(byte)) continue;  // look further back for the lead
    // For a tail of E2 82, the lead E2 sits 2 back and needs 3 bytes, so 2 are unfinished; E2 82
    // AC needs exactly 3 and gives 0, and an invalid lead also gives 0.
    return SequenceLength(byte) > back ? back : 0;
  }
  return 0;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // U+20AC becomes 0xE0|2, 0x80|0x02, 0x80|0x2C, that is E2 82 AC.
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

void AppendUtf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out += static_cast<char16_t>(code_point);
  } else {
    // U+1F600 less 0x10000 is 0xF600; its high ten bits 0x3D and low ten bits 0x200 give D83D
    // DE00.
    code_point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code_point >> 10));
    out += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  }
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  // No character takes more UTF-16 units than UTF-8 bytes, and a rejected byte yields one unit, so
  // this reserve is always enough.
  out.reserve(text.size());
  ForEachUtf8Character(
      text, [&](char32_t code_point, std::string_view) { AppendUtf16(out, code_point); });
  return out;
}

}  // namespace orvinta
