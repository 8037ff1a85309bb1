#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace orvinta {
namespace {

TEST(CodePage, DecodesWindows1251ByDefault) {
  auto code_page = CodePage::Open(kDefaultCodePage);
  ASSERT_TRUE(code_page.has_value()) << code_page.error().detail;
  EXPECT_EQ(code_page->Decode("\xcf\xf0\xe8\xe2\xe5\xf2, \xb8\xa8!"), u"Привет, ёЁ!");
  EXPECT_EQ((*code_page)[0x98], u'\uFFFD');  // the one byte Windows-1251 leaves undefined
  EXPECT_EQ((*code_page)[0x00], u'\0');
  EXPECT_EQ(code_page->Decode(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(CodePage, DecodesOtherSingleByteCodePages) {
  auto western = CodePage::Open("CP1252");
  ASSERT_TRUE(western.has_value());
  EXPECT_EQ(western->Decode("\x80\xe9"), u"€é");
  auto dos = CodePage::Open("CP866");
  ASSERT_TRUE(dos.has_value());
  EXPECT_EQ(dos->Decode("\x8f\xe0\xa8"), u"При");
}

TEST(CodePage, RefusesUnknownAndMultiByteCodePages) {
  // A name without a letter or digit would be the locale's code page to iconv.
  for (const char* name : {"UTF-8", "SHIFT_JIS", "UTF-16", "GB18030", "NO-SUCH-CODE-PAGE", "", " ",
                           "\t", "//", "!!"}) {
    auto code_page = CodePage::Open(name);
    ASSERT_FALSE(code_page.has_value()) << name;
    EXPECT_EQ(code_page.error().code, ErrorCode::kDecode) << name;
  }
}

}  // namespace
}  // namespace orvinta
