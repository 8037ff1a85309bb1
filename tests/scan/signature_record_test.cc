#include "scan/signature_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvinta {
namespace {

CodePage Cp1251() {
  Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
  EXPECT_TRUE(code_page.has_value());
  return *std::move(code_page);
}

// Every record of `text`, one per line: "path|name|minSize", or "-" for a malformed one.
std::u16string ReadAll(std::string_view text, std::u16string_view profile_name) {
  const CodePage code_page = Cp1251();
  SignatureReader reader(text, code_page, profile_name);
  std::u16string out;
  while (reader.Next()) {
    if (const SignatureRecord* record = reader.record()) {
      out += record->file_path;
      out += u'|';
      out += record->threat_name;
      out += u'|';
      for (char c : std::to_string(record->min_size)) out += static_cast<char16_t>(c);
    } else {
      out += u'-';
    }
    out += u'\n';
  }
  return out;
}

struct Case {
  const char* what;
  std::string_view text;
  std::u16string_view profile_name;
  std::u16string_view records;
};

// clang-format off
constexpr Case kCases[] = {
    {"empty text", "", u"Owner", u""},
    {"no separator", "C:\\a.exe#T#1", u"Owner", u""},
    {"last record without separator", "C:\\a.exe#T#1##C:\\b.exe#U#2", u"Owner",
     u"C:\\a.exe|T|1\n"},
    {"text beginning with ##", "##C:\\a.exe#T#1##", u"Owner", u"-\nC:\\a.exe|T|1\n"},
    {"one-character first record", "x##C:\\a.exe#T#1##", u"Owner", u"-\nC:\\a.exe|T|1\n"},
    {"### is one separator, next record begins with #", "C:\\a.exe#T#1###C:\\b.exe#U#2##",
     u"Owner", u"C:\\a.exe|T|1\n-\n"},
    {"#### is two separators around nothing", "C:\\a.exe#T#1####C:\\b.exe#U#2##", u"Owner",
     u"C:\\a.exe|T|1\n-\nC:\\b.exe|U|2\n"},
    {"empty path and name", "##", u"Owner", u"-\n"},
    {"minSize with spaces and line breaks", "C:\\a.exe#T# 12\r\n##", u"Owner",
     u"C:\\a.exe|T|12\n"},
    {"minSize 0 and leading zeros", "C:\\a.exe#T#0##C:\\b.exe#U#0042##", u"Owner",
     u"C:\\a.exe|T|0\nC:\\b.exe|U|42\n"},
    {"minSize at and beyond 64 bits",
     "a#T#18446744073709551615##b#T#18446744073709551616##c#T#99999999999999999999999999##",
     u"Owner",
     u"a|T|18446744073709551615\nb|T|18446744073709551615\nc|T|18446744073709551615\n"},
    {"malformed minSize", "a#T###a#T#\r\n##a#T#1.5##a#T#-1##a#T#+1##a#T#1 2##a#T#12x##a#T#1#2##",
     u"Owner", u"-\n-\n-\n-\n-\n-\n-\n-\n"},
    {"fewer than two # never borrow the previous record", "C:\\a.exe#T#1##C:\\a.exe##C:\\a.exe#T##",
     u"Owner", u"C:\\a.exe|T|1\n-\n-\n"},
    {"placeholder", "C:\\D\\&V3&\\x.exe#T#0##", u"Owner", u"C:\\D\\Owner\\x.exe|T|0\n"},
    {"placeholder in another case stays", "C:\\&v3&\\x#T#0##C:\\&V3 &\\x#T#0##", u"Owner",
     u"C:\\&v3&\\x|T|0\nC:\\&V3 &\\x|T|0\n"},
    {"two placeholders, long profile name", "C:\\&V3&\\&V3&.exe#T#0##", u"A Long Profile Name",
     u"C:\\A Long Profile Name\\A Long Profile Name.exe|T|0\n"},
    {"inserted name is not searched again", "&V3&V3&#T#0##", u"&V3&", u"&V3&V3&|T|0\n"},
    {"empty profile name", "C:\\&V3&&V3&\\x#T#0##", u"", u"C:\\\\x|T|0\n"},
    {"line break before a path stays in the path", "a#T#1##\r\nC:\\b.exe#U#2##", u"Owner",
     u"a|T|1\n\r\nC:\\b.exe|U|2\n"},
    {"single-byte text decoded", "C:\\\xCF\xF0\xEE\xE3.exe#\xC2\xE8\xF0\xF3\xF1#7##", u"Owner",
     u"C:\\Прог.exe|Вирус|7\n"},
};
// clang-format on

TEST(SignatureReaderTest, SplitsRecords) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.text, c.profile_name), c.records);
  }
}

TEST(SignatureReaderTest, StaysAtTheEnd) {
  const CodePage code_page = Cp1251();
  SignatureReader reader("a#T#1##b", code_page, u"Owner");
  ASSERT_TRUE(reader.Next());
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.record(), nullptr);
  EXPECT_FALSE(reader.Next());
}

}  // namespace
}  // namespace orvinta
