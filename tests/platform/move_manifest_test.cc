// The manifest's lines, byte for byte, and how they are read back.
#include "platform/move_manifest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

namespace orvinta {
namespace {

using namespace std::chrono;

constexpr std::string_view kSha =
    "c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054";

MoveRecord HelpHta() {
  MoveRecord record;
  record.path = u"c:\\windows\\system32\\help.hta";
  record.host_path = "windows/system32/help.hta";
  record.size = 5000;
  record.sha256 = kSha;
  record.threat = u"Worm.Email.VBS_KakWorm.6.a.1";
  record.question =
      u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";
  record.time = sys_days{year{2007} / 3 / 1} + 12h;
  record.metadata = KeptMetadata{0644,
                                 1000,
                                 100,
                                 KeptTime{1'172'750'400, 123'456'789},
                                 {{"user.DOSATTRIB", std::string("0x21\0\x05", 6)}}};
  return record;
}

TEST(MoveManifest, OneLinePerMoveWithItsFieldsInOrder) {
  EXPECT_EQ(
      ManifestLine(HelpHta()),
      "{\"path\":\"c:\\\\windows\\\\system32\\\\help.hta\",\"size\":5000,\"sha256\":"
      "\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054\","
      "\"threat\":\"Worm.Email.VBS_KakWorm.6.a.1\",\"question\":\"C:"
      "\\\\Windows\\\\System32\\\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?\","
      "\"time\":\"2007-03-01T12:00:00Z\",\"stored\":"
      "\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054.orvq\","
      "\"host_path\":\"windows/system32/"
      "help.hta\",\"mode\":\"0644\",\"uid\":1000,\"gid\":100,\"mtime_ns\":1172750400123456789,"
      "\"xattrs\":{\"user.DOSATTRIB\":\"3078323100\x30\x35\"}}\n");
  // A name that is no text, a quote, a line break; the second is not rounded up.
  MoveRecord odd;
  odd.path = u"c:\\a\xDCE9\"\n.exe";
  odd.sha256 = kSha;
  odd.threat = u"t";
  odd.question = u"q";
  odd.time = sys_days{year{1999} / 12 / 31} + 23h + 59min + 59s + 999ms;
  EXPECT_EQ(ManifestLine(odd),
            "{\"path\":\"c:\\\\a\xEF\xBF\xBD\\\"\\n.exe\",\"size\":0,\"sha256\":"
            "\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054\","
            "\"threat\":\"t\",\"question\":\"q\",\"time\":\"1999-12-31T23:59:59Z\",\"stored\":"
            "\"c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054.orvq\"}\n");
  EXPECT_EQ(StoredName(kSha), std::string(kSha) + ".orvq");
}

TEST(MoveManifest, ReadsBackMovesAndRestoresAndSkipsWhatIsNoRecord) {
  const MoveRecord record = HelpHta();
  const std::string earlier =  // a line of an earlier version: the question as its threat
      "{\"path\":\"C:\\\\x.exe\",\"size\":3,\"sha256\":\"" + std::string(kSha) +
      "\",\"threat\":\"C:\\\\x.exe T. Удалить?\",\"time\":\"2001-01-01T00:00:00Z\",\"stored\":\"" +
      std::string(kSha) + ".orvq\"}\n";
  const std::string text = ManifestLine(record) + "{\"path\":\"torn\n" + earlier +
                           RestoredLine(1, record, sys_days{year{2008} / 1 / 2}) +
                           RestoredLine(9, record, sys_days{year{2008} / 1 / 2}) + "not json\n" +
                           ManifestLine(record).substr(0, 40);
  const ManifestContents contents = ReadManifest(text);
  ASSERT_EQ(contents.moved.size(), 2u);
  const ManifestEntry& first = contents.moved[0];
  EXPECT_EQ(first.line, 1u);
  EXPECT_EQ(first.record.path, record.path);
  EXPECT_EQ(first.record.host_path, record.host_path);
  EXPECT_EQ(first.record.size, 5000u);
  EXPECT_EQ(first.record.threat, record.threat);
  EXPECT_EQ(first.record.question, record.question);
  EXPECT_EQ(first.record.time, record.time);
  EXPECT_EQ(first.record.metadata, record.metadata);
  EXPECT_EQ(first.restored, sys_days{year{2008} / 1 / 2});
  const ManifestEntry& second = contents.moved[1];
  EXPECT_EQ(second.line, 3u);
  EXPECT_EQ(second.record.threat, u"C:\\x.exe T. Удалить?");
  EXPECT_EQ(second.record.question, second.record.threat);
  EXPECT_EQ(second.record.host_path, "");
  EXPECT_FALSE(second.record.metadata);
  EXPECT_FALSE(second.restored);
  // The torn line, a restore of no move, a line of something else, a torn last line.
  EXPECT_EQ(contents.unreadable, (std::vector<std::size_t>{2, 5, 6, 7}));

  // Read in two parts, split after any whole line, as a manifest that grows is read.
  for (std::size_t split = text.find('\n'); split != std::string::npos;
       split = text.find('\n', split + 1)) {
    ManifestContents parts;
    ReadMoreManifest(std::string_view(text).substr(0, split + 1), parts);
    ReadMoreManifest(std::string_view(text).substr(split + 1), parts);
    EXPECT_EQ(parts.unreadable, contents.unreadable) << split;
    EXPECT_EQ(parts.lines, 7u);
    ASSERT_EQ(parts.moved.size(), 2u) << split;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(parts.moved[i].line, contents.moved[i].line) << split;
      EXPECT_EQ(parts.moved[i].restored, contents.moved[i].restored) << split;
    }
  }
}

// A move folder keeps what it read of its manifest: the lines added since are read, a torn
// last line is handed back, a manifest written anew is read anew; a line put back once, or
// no move at all, is not put back; a stored copy stays while another move keeps its content.
TEST(MoveManifest, TheCacheFollowsTheManifestAndSaysWhatMayBePutBack) {
  const MoveRecord record = HelpHta();
  MoveRecord other = record;
  other.sha256 = std::string(64, 'e');
  ManifestCache cache;
  const std::string first = ManifestLine(record);
  EXPECT_EQ(cache.CatchUp(first + "{\"pa"), "{\"pa");
  ASSERT_EQ(cache.contents().moved.size(), 1u);
  const std::string grown = first + ManifestLine(record) + ManifestLine(other);
  EXPECT_EQ(cache.CatchUp(grown), "");
  ASSERT_EQ(cache.contents().moved.size(), 3u);
  EXPECT_TRUE(ContentKeptForAnother(cache.contents(), 1, record.sha256));
  EXPECT_FALSE(ContentKeptForAnother(cache.contents(), 3, other.sha256));

  const std::string restored = grown + RestoredLine(2, record, sys_days{year{2008} / 1 / 2});
  EXPECT_EQ(cache.CatchUp(restored), "");
  EXPECT_FALSE(ContentKeptForAnother(cache.contents(), 1, record.sha256));
  Result<const ManifestEntry*> entry = MoveToPutBack(cache.contents(), 1);
  ASSERT_TRUE(entry);
  EXPECT_EQ((*entry)->record.sha256, record.sha256);
  for (std::size_t line : {2u, 4u, 9u}) {
    ASSERT_FALSE(MoveToPutBack(cache.contents(), line)) << line;
    EXPECT_EQ(MoveToPutBack(cache.contents(), line).error().code, ErrorCode::kNotFound);
  }

  // Written anew (another folder's manifest copied over it): read from its start.
  EXPECT_EQ(cache.CatchUp(ManifestLine(other)), "");
  ASSERT_EQ(cache.contents().moved.size(), 1u);
  EXPECT_EQ(cache.contents().moved[0].record.sha256, other.sha256);
}

// A modification time is kept whatever a file system allows: before 1970 with a part of a
// second, and past what nanoseconds since 1970 hold in 64 bits ("mtime_s" and "mtime_nsec").
TEST(MoveManifest, ModificationTimesComeBackWholeBefore1970AndPast2262) {
  struct Case {
    KeptTime time;
    std::string_view written;
  };
  const Case cases[] = {
      {{-1, 500'000'000}, "\"mtime_ns\":-500000000,"},
      {{-9'223'372'037, 145'224'192}, "\"mtime_ns\":-9223372036854775808,"},
      {{-9'223'372'037, 145'224'191}, "\"mtime_s\":-9223372037,\"mtime_nsec\":145224191,"},
      {{10'000'000'000, 999'999'999}, "\"mtime_s\":10000000000,\"mtime_nsec\":999999999,"},
      {{0, 0}, "\"mtime_ns\":0,"},
  };
  for (const Case& c : cases) {
    MoveRecord record = HelpHta();
    record.metadata->mtime = c.time;
    const std::string line = ManifestLine(record);
    EXPECT_NE(line.find(c.written), std::string::npos) << line;
    const ManifestContents read = ReadManifest(line);
    ASSERT_EQ(read.moved.size(), 1u) << line;
    EXPECT_EQ(read.moved[0].record.metadata, record.metadata) << line;
  }
  // In Windows' 100 ns since 1970: a part of a tick goes toward the past, either side of 1970.
  EXPECT_EQ(KeptTimeOf(-1, 100), (KeptTime{-1, 999'999'900}));
  EXPECT_EQ(CountOf(KeptTime{-1, 999'999'950}, 100), -1);
  EXPECT_EQ(CountOf(KeptTime{1, 50}, 100), 10'000'000);
  EXPECT_EQ(CountOf(KeptTime{std::numeric_limits<std::int64_t>::max(), 0}, 100), std::nullopt);
  // Nanoseconds out of their range are no time.
  std::string line = ManifestLine(HelpHta());
  line.replace(line.find("\"mtime_ns\":1172750400123456789"), 30,
               "\"mtime_s\":1,\"mtime_nsec\":1000000000");
  EXPECT_FALSE(ReadManifest(line).moved.at(0).record.metadata);
}

TEST(MoveManifest, HostPathsEscapeWhatIsNoPrintableUtf8AndComeBackWhole) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"windows/system32/help.hta", "windows/system32/help.hta"},
      {"Документы/a b.exe", "Документы/a b.exe"},
      {"a\xE9\xFF/b", "a%e9%ff/b"},
      {"100%\x1b\n\x7f", "100%25%1b%0a%7f"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeHostPath(c.bytes), c.text);
    EXPECT_EQ(UnescapeHostPath(c.text), c.bytes);
  }
  for (const char* bad : {"a%", "a%4", "a%zz"}) EXPECT_FALSE(UnescapeHostPath(bad)) << bad;
}

}  // namespace
}  // namespace orvinta
