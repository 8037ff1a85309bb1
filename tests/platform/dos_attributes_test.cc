/*
 * Checks the parsers that turn a stored DOS attribute value into DosAttributes, or into nullopt
 * when the value cannot be read. ParseDosAttrib takes hex text, with or without trailing NULs, and
 * binary blobs whose version and level must agree. ParseNtfsAttribBe takes four bytes, most
 * significant first.
 */
#include "platform/dos_attributes.h"

#include <gtest/gtest.h>

#include <string>

namespace orvinta {
namespace {

using namespace std::literals;

// One stored value and the attributes expected from it. Nullopt means the parser must refuse the
// value.
struct AttribCase {
  std::string_view value;
  std::optional<DosAttributes> attributes;
};

TEST(ParseDosAttrib, ReadsTheTextAndBinaryForms) {
  // clang-format off
  const AttribCase cases[] = {
      {"0x2", kDosHidden},
      {"0x22\0"sv, 0x22u},
      {"0X7", kDosReadOnly | kDosHidden | kDosSystem},
      {"0x26\0\0\0\4\0\4\0\0\0\0\0\x26\0\0\0"sv, 0x26u},     // current Samba: text head, blob
      {"\1\0\1\0\x06\0\0\0"sv, kDosHidden | kDosSystem},     // Samba blob version 1
      {"\3\0\3\0\x01\0\0\0\x21\0\0\0"sv, 0x21u},             // version 3: valid flags, attrib
      {"\2\0\3\0\x01\0\0\0\x21\0\0\0"sv, std::nullopt},      // version and level disagree
      {"\x09\0\x09\0\x01\0\0\0\x21\0\0\0"sv, std::nullopt},  // an unknown version
      {"\3\0\3\0\x01\0"sv, std::nullopt},                    // cut short
      {"0x", std::nullopt},
      {"0xzz", std::nullopt},
      {"0x123456789", std::nullopt},
      {"hidden", std::nullopt},
      {"", std::nullopt},
  };
  // clang-format on
  for (const AttribCase& row : cases) {
    // The value is printed through std::string so that embedded NULs and raw bytes show up in a
    // failure message.
    EXPECT_EQ(ParseDosAttrib(row.value), row.attributes)
        << ::testing::PrintToString(std::string(row.value));
  }
}

TEST(ParseNtfsAttribBe, ReadsFourBytesMostSignificantFirst) {
  EXPECT_EQ(ParseNtfsAttribBe("\0\0\0\x06"sv), kDosHidden | kDosSystem);
  EXPECT_EQ(ParseNtfsAttribBe("\0\0\x20\x01"sv), 0x2001u);
  // A value shorter than four bytes is refused rather than read as a smaller number.
  EXPECT_EQ(ParseNtfsAttribBe("\x06"sv), std::nullopt);
}

}  // namespace
}  // namespace orvinta
