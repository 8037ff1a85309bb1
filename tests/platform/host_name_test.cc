#include "platform/host_name.h"

#include <gtest/gtest.h>

namespace orvinta {
namespace {

struct NameCase {
  std::string_view bytes;
  std::u16string_view name;
};

TEST(HostName, DecodesUtf8AndEscapesEveryOtherByte) {
  // clang-format off
  const NameCase cases[] = {
      {"help.hta", u"help.hta"},
      {"\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb.txt", u"Файл.txt"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"a\xff" "b", u"a\xDCFF" "b"},
      {"\xc3(", u"\xDCC3("},                       // a lead byte without its continuation
      {"\xc0\xaf", u"\xDCC0\xDCAF"},               // an overlong "/"
      {"\xed\xa0\x80", u"\xDCED\xDCA0\xDC80"},     // an encoded surrogate
      {"\xf4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // above U+10FFFF
      {"\xe2\x82", u"\xDCE2\xDC82"},               // cut short at the end
      {"\xcf\xf2\xe8\xf6\xe0", u"\xDCCF\xDCF2\xDCE8\xDCF6\xDCE0"},  // Windows-1251 bytes
      {"a\\b", u"a\xDC5C" u"b"},  // a backslash would split the name in a Windows path
  };
  // clang-format on
  for (const NameCase& row : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(row.bytes)));
    EXPECT_EQ(DecodeHostName(row.bytes), row.name);
    EXPECT_EQ(EncodeHostName(row.name), std::string(row.bytes));
  }
}

TEST(HostName, EveryByteStringRoundTrips) {
  std::string bytes;
  for (int i = 1; i < 256; ++i) {
    bytes += static_cast<char>(i);
    bytes += static_cast<char>(255 - i / 2);
  }
  EXPECT_EQ(EncodeHostName(DecodeHostName(bytes)), bytes);
}

TEST(HostName, RefusesNamesNoHostNameDecodesTo) {
  using namespace std::literals;
  EXPECT_EQ(EncodeHostName(u"a\0b"sv), std::nullopt);
  EXPECT_EQ(EncodeHostName(u"\xD800x"), std::nullopt);  // a lone high surrogate
  EXPECT_EQ(EncodeHostName(u"\xDC41"), std::nullopt);   // an escape of an ASCII byte
  EXPECT_EQ(EncodeHostName(u"a\\b"), std::nullopt);     // two components, not one name
  // Escaped bytes that spell valid UTF-8 would alias "é".
  EXPECT_EQ(EncodeHostName(u"\xDCC3\xDCA9"), std::nullopt);
  EXPECT_EQ(EncodeHostName(u"é"), "\xc3\xa9");
}

TEST(HostName, EscapesInvalidBytesAndBackslashesAmongValidText) {
  EXPECT_EQ(DecodeHostName("Документы\\\xff.js"), u"Документы\xDC5C\xDCFF.js");
}

TEST(ToDisplayUtf8, ShowsLoneSurrogatesAsReplacementCharacters) {
  EXPECT_EQ(ToDisplayUtf8(u"Файл.txt"), "Файл.txt");
  EXPECT_EQ(ToDisplayUtf8(u"\U0001F600"), "\U0001F600");
  EXPECT_EQ(ToDisplayUtf8(u"a\xDCFF"
                          "b\xD800"),
            "a\uFFFD"
            "b\uFFFD");
  EXPECT_EQ(ToDisplayUtf8(u"\xDC00\xD800"), "\uFFFD\uFFFD");  // a pair in the wrong order
}

}  // namespace
}  // namespace orvinta
