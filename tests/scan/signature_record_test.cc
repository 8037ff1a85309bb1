/*
 * Tests SignatureReader, which splits a single-byte text into records "path#threat#minSize" ended
 * by "##", decodes them through the code page, and replaces each "&V3&" in a path with the profile
 * name. TextSource hands out the text in capped pieces, so the same cases can be read across every
 * chunk boundary. ReadAll and Lengths print one line per successful Next(): the record, or "-"
 * where record() is null because the record is malformed. Next() turns false at the end of the
 * text or after a failed read, and error() tells the two apart.
 */
#include "scan/signature_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "recording_ui.h"

namespace orvinta {
namespace {

using testing::Utf8;

CodePage Cp1251() {
  Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
  EXPECT_TRUE(code_page.has_value());
  return *std::move(code_page);
}

// A text given to the reader in pieces of at most `piece` bytes, however much it asks for.
class TextSource : public FileReader {
 public:
  TextSource(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
  // Gives the smallest of the buffer size, the piece size and what is left, so once the text is
  // used up each call returns 0.
  Result<std::size_t> Read(std::span<char> buffer) override {
    const std::size_t count = std::min({buffer.size(), piece_, text_.size()});
    std::copy_n(text_.data(), count, buffer.data());
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
  std::size_t piece_;
};

// Every record of `text` read in chunks of `chunk` bytes, one per line: "path|name|minSize",
// "-" for a malformed one.
std::u16string ReadAll(std::string_view text, std::u16string_view profile_name,
                       std::size_t chunk = SignatureReader::kChunkSize) {
  const CodePage code_page = Cp1251();
  TextSource source(text, chunk);
  // The same `chunk` caps both what the source gives and what the reader asks for, so both sides
  // split at the same points.
  SignatureReader reader(source, code_page, profile_name, chunk);
  std::u16string out;
  while (reader.Next()) {
    if (const SignatureRecord* record = reader.record()) {
      out += record->file_path;
      out += u'|';
      out += record->threat_name;
      out += u'|';
      // The decimal digits are ASCII, so each one widens directly to a char16_t.
      for (char c : std::to_string(record->min_size)) out += static_cast<char16_t>(c);
    } else {
      out += u'-';
    }
    out += u'\n';
  }
  return out;
}

// `records` is the expected ReadAll output: one "path|name|minSize" line per record, or "-" for a
// malformed one.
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
  // The cases are read with the default chunk size, which for these short texts holds the whole
  // text in one read.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.text, c.profile_name), c.records);
  }
}

// Chunk boundaries fall everywhere: inside a record, between the two "#" of a separator,
// right after it; a record is longer than a chunk. What is read never depends on them.
TEST(SignatureReaderTest, ReadsTheSameInChunksOfEverySize) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Every chunk size from 1 byte up to one past the whole text, so every split point is tried,
    // including a read that could hold all of it.
    for (std::size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(ReadAll(c.text, c.profile_name, chunk), c.records);
    }
  }
}

// Each record as "<path length>|name|minSize", "-" for none: paths here are too long to show.
std::string Lengths(std::string_view text, std::u16string_view profile_name, std::size_t chunk) {
  const CodePage code_page = Cp1251();
  TextSource source(text, chunk);
  SignatureReader reader(source, code_page, profile_name, chunk);
  std::string out;
  while (reader.Next()) {
    const SignatureRecord* record = reader.record();
    out += record ? std::to_string(record->file_path.size()) + "|" + Utf8(record->threat_name) +
                        "|" + std::to_string(record->min_size)
                  : "-";
    out += ' ';
  }
  return out;
}

// Traced with kLongestPath 32767: a path of 32767 characters is kept, and one of 32768 gives "-".
// A threat name of kLongestRecord bytes makes its record too long, so it gives "-". "&V3&&V3&"
// with a profile of 16384 characters would expand to 32768, so it gives "-". The reader still
// finds "b#T#2" after all three.
TEST(SignatureReaderTest, ARecordLongerThanAnyPathNamesNothingButStillCounts) {
  const std::string longest_path(SignatureReader::kLongestPath, 'p');
  const std::string too_long_path(SignatureReader::kLongestPath + 1, 'p');
  const std::string too_long_record(SignatureReader::kLongestRecord, 'n');
  const std::string text = longest_path + "#T#1##" + too_long_path + "#T#1##a#" + too_long_record +
                           "#1##" + "&V3&&V3&#T#1##b#T#2##";
  // Expanded, the fourth path would be one character longer than any Windows path.
  const std::u16string profile(SignatureReader::kLongestPath / 2 + 1, u'o');
  for (std::size_t chunk :
       {std::size_t{7}, std::size_t{4096}, SignatureReader::kChunkSize, text.size()}) {
    SCOPED_TRACE(chunk);
    // The expected output is the same for a 7-byte chunk, a 4096-byte chunk, the default chunk and
    // the whole text.
    EXPECT_EQ(Lengths(text, profile, chunk), "32767|T|1 - - - 1|T|2 ");
  }
  // One character less, it is expanded.
  const std::u16string shorter(SignatureReader::kLongestPath / 2, u'o');
  // With 16383 characters, the two placeholders expand to 2 × 16383 = 32766, which is within the
  // limit.
  EXPECT_EQ(Lengths("&V3&&V3&#T#1##", shorter, 5), "32766|T|1 ");
}

// The first read returns one whole record and the start of a second. The next read fails, so the
// unfinished "b#T#" is never reported, and error() keeps the kIo code.
TEST(SignatureReaderTest, AFailedReadEndsTheWalkAndSaysWhy) {
  class Failing : public FileReader {
   public:
    Result<std::size_t> Read(std::span<char> buffer) override {
      if (calls_++ > 0) return Fail(ErrorCode::kIo, "gone");
      constexpr std::string_view kText = "a#T#1##b#T#";
      std::copy(kText.begin(), kText.end(), buffer.data());
      return kText.size();
    }

   private:
    int calls_ = 0;
  } source;
  const CodePage code_page = Cp1251();
  SignatureReader reader(source, code_page, u"Owner", 64);
  ASSERT_TRUE(reader.Next());
  ASSERT_NE(reader.record(), nullptr);
  EXPECT_FALSE(reader.Next());
  ASSERT_TRUE(reader.error().has_value());
  EXPECT_EQ(reader.error()->code, ErrorCode::kIo);
}

// The trailing "b" has no separator, so it is not a record. Reaching the end gives a null record
// and no error, and further calls to Next() stay false.
TEST(SignatureReaderTest, StaysAtTheEnd) {
  const CodePage code_page = Cp1251();
  TextSource source("a#T#1##b", 3);
  SignatureReader reader(source, code_page, u"Owner", 3);
  ASSERT_TRUE(reader.Next());
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.record(), nullptr);
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.error().has_value());
}

}  // namespace
}  // namespace orvinta
