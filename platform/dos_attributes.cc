/*
 * Decodes a DOS attribute word from two extended-attribute forms: ParseDosAttrib takes
 * user.DOSATTRIB as "0x" hex text or as Samba's binary blob, picking the record by its version,
 * and ParseNtfsAttribBe takes four big-endian bytes.
 */
#include "platform/dos_attributes.h"

namespace orvinta {
namespace {

// Least significant byte first; the caller checks that four bytes follow `at`, e.g. 22 00 00 00
// gives 0x22.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

// Called only once "0x" or "0X" is seen; a NUL ends the digits, so "0x22\0" gives 0x22.
std::optional<DosAttributes> ParseHexText(std::string_view text) {
  text.remove_prefix(2);  // "0x"
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (char c : text) {
    if (c == '\0') break;
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // A ninth digit would shift bits out of the 32-bit word.
    if (++digits > 8) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  // "0x" with no digits is no value.
  if (digits == 0) return std::nullopt;
  return value;
}

// Where the attribute word sits in Samba's binary blob, by version: a 16-bit version, the
// same number again as the union's level, then the version's record.
struct SambaBlobForm {
  std::uint16_t version;
  std::size_t attrib_offset;
};
// clang-format off
inline constexpr SambaBlobForm kSambaBlobForms[] = {
    {1, 4},  // attrib first
    {2, 8},  // flags, attrib
    {3, 8},  // valid flags, attrib
    {4, 8}, {5, 8},
};
// clang-format on

}  // namespace

std::optional<DosAttributes> ParseDosAttrib(std::string_view value) {
  if (value.starts_with("0x") || value.starts_with("0X")) return ParseHexText(value);
  if (value.size() < 4) return std::nullopt;
  const auto version = static_cast<std::uint16_t>(static_cast<unsigned char>(value[0]) |
                                                  static_cast<unsigned char>(value[1]) << 8);
  const auto level = static_cast<std::uint16_t>(static_cast<unsigned char>(value[2]) |
                                                static_cast<unsigned char>(value[3]) << 8);
  // Both 16-bit fields must agree: 03 00 03 00 is version 3, whose word is read at offset 8.
  if (level != version) return std::nullopt;
  for (const SambaBlobForm& form : kSambaBlobForms) {
    if (form.version != version) continue;
    // A blob too short for its version's word gives nullopt instead of a read past its end.
    if (value.size() < form.attrib_offset + 4) return std::nullopt;
    return LittleEndian32(value, form.attrib_offset);
  }
  // A version with no row in kSambaBlobForms.
  return std::nullopt;
}

std::optional<DosAttributes> ParseNtfsAttribBe(std::string_view value) {
  if (value.size() != 4) return std::nullopt;
  std::uint32_t word = 0;
  // Most significant first: 00 00 00 22 gives 0x22.
  for (char c : value) word = word << 8 | static_cast<unsigned char>(c);
  return word;
}

}  // namespace orvinta
