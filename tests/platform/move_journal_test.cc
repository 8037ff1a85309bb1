// The journal a move or a restore leaves while its file is on its way: written and read back
// whole, by either host's build, earlier versions' journals read as they were written, and
// nothing taken from a text no move or restore wrote whole.
#include "platform/move_journal.h"

#include <gtest/gtest.h>

#include <string>

namespace orvinta {
namespace {

using namespace std::string_literals;

// A manifest line, which the journal must carry byte for byte after its head.
constexpr std::string_view kLine = "{\"path\":\"c:\\\\x.exe\"}\n";
const std::string kStored =
    "c59d3c0480cc2d71d8f646e735e92da65450311eec46e81a5db8c7e6e8a92054.orvq";

// The word that names this host's writer in a journal head.
std::string WriterWord() { return ThisHostWriter() == JournalWriter::kPosix ? "posix" : "windows"; }

TEST(MoveJournal, AMovesJournalReadsBackWhatItWrote) {
  // Fields at their extremes: file is the largest 64-bit value and time is negative; the Windows
  // path holds NUL bytes, so it is built as a std::string with the s suffix to keep them.
  const JournalHead head{.volume = 2049,
                         .file = 18446744073709551615u,
                         .size = 5000,
                         .time = -116444736000000000,
                         .copy_volume = 7,
                         .copy_file = 8,
                         .stored = kStored,
                         .path = ThisHostWriter() == JournalWriter::kPosix
                                     ? "/d/\xff x"s
                                     : "\\\0\\\0?\0\\\0x\0"s};
  const std::string text = JournalText(head, kLine);
  // The path as hex, two lowercase digits per byte, so any byte, NUL included, fits in a
  // space-separated field.
  const std::string hex_path =
      ThisHostWriter() == JournalWriter::kPosix ? "2f642fff2078" : "5c005c003f005c007800";
  // The layout: a head line with format version and writer word, then "move" and its fields
  // separated by single spaces, then the manifest line.
  EXPECT_EQ(text, "orvq-journal 2 " + WriterWord() +
                      "\nmove 2049 18446744073709551615 5000 -116444736000000000 7 8 " + kStored +
                      " " + hex_path + "\n{\"path\":\"c:\\\\x.exe\"}\n");
  const auto parsed = ParseJournal(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->writer, ThisHostWriter());
  // The head is a variant; std::get here would throw if the text were read back as a restore.
  const JournalHead& read = std::get<JournalHead>(parsed->head);
  EXPECT_EQ(read.volume, head.volume);
  EXPECT_EQ(read.file, head.file);
  EXPECT_EQ(read.size, head.size);
  EXPECT_EQ(read.time, head.time);
  EXPECT_EQ(read.copy_volume, head.copy_volume);
  EXPECT_EQ(read.copy_file, head.copy_file);
  EXPECT_EQ(read.stored, head.stored);
  EXPECT_EQ(read.path, head.path);
  EXPECT_EQ(parsed->line, kLine);
}

TEST(MoveJournal, ARestoresJournalReadsBackWhatItWrote) {
  // The second case leaves every optional field empty, to check empty fields read back as empty.
  const RestoreHead cases[] = {
      {.drive = u'D',
       .folder = "windows/sys\xfftem32",
       .name = "help.hta",
       .temporary = ".orvq-0123456789abcdef.tmp",
       .written = JournaledFile{5, 18446744073709551615u},
       .stored = kStored},
      {.drive = u'C', .folder = "", .name = "x", .temporary = "", .written = {}, .stored = ""},
  };
  for (const RestoreHead& head : cases) {
    const std::string text = JournalText(head, kLine);
    SCOPED_TRACE(text);
    const auto parsed = ParseJournal(text);
    ASSERT_TRUE(parsed);
    const RestoreHead& read = std::get<RestoreHead>(parsed->head);
    EXPECT_EQ(read.drive, head.drive);
    EXPECT_EQ(read.folder, head.folder);
    EXPECT_EQ(read.name, head.name);
    EXPECT_EQ(read.temporary, head.temporary);
    EXPECT_EQ(read.written, head.written);
    EXPECT_EQ(read.stored, head.stored);
    EXPECT_EQ(parsed->line, kLine);
  }
  // Each empty field is written as "-", and the name "x" as its hex byte.
  EXPECT_EQ(JournalText(cases[1], kLine),
            "orvq-journal 2 " + WriterWord() + "\nrestore C - 78 - - - -\n" + std::string(kLine));
}

// A journal of an earlier version has no head line: its writer is told by its path.
TEST(MoveJournal, AnEarlierVersionsJournalIsReadWithItsWriter) {
  // An earlier journal starts straight with six numbers, the stored name and a hex path, with no
  // head line; the two paths differ in their hex forms, and the writer is told from that.
  const struct {
    std::string path;
    JournalWriter writer;
  } cases[] = {{"2f78", JournalWriter::kPosix}, {"5c005c003f00", JournalWriter::kWindows}};
  for (const auto& c : cases) {
    const auto parsed = ParseJournal("1 2 3 4 5 6 " + kStored + " " + c.path + "\n{}\n");
    ASSERT_TRUE(parsed) << c.path;
    EXPECT_EQ(parsed->writer, c.writer);
    // The third number of an earlier journal is read as the size.
    EXPECT_EQ(std::get<JournalHead>(parsed->head).size, 3u);
  }
}

TEST(MoveJournal, TakesNothingFromATextNoMoveWroteWhole) {
  // Padded with spaces so it can be spliced between fields.
  const std::string stored = " " + kStored + " ";
  const struct {
    const char* why;
    std::string text;
    // kTorn marks a text no move or restore wrote whole; kNewer marks a format version or writer
    // word this build does not know.
    JournalUnread unread;
  } cases[] = {
      {"torn in its head", "1 2 3", JournalUnread::kTorn},
      {"torn in its line", "1 2 3 4 5 6" + stored + "2f78\n{\"path\"", JournalUnread::kTorn},
      {"a field missing", "1 2 3 4 5" + stored + "2f78\n{}\n", JournalUnread::kTorn},
      {"a stored name that leads up", "1 2 3 4 5 6 ../ab.orvq 2f78\n{}\n", JournalUnread::kTorn},
      {"a stored name with a drive", "1 2 3 4 5 6 c:ab.orvq 2f78\n{}\n", JournalUnread::kTorn},
      {"a path that is no hex", "1 2 3 4 5 6" + stored + "zz\n{}\n", JournalUnread::kTorn},
      {"a path of an odd length", "1 2 3 4 5 6" + stored + "2f7\n{}\n", JournalUnread::kTorn},
      {"a POSIX path with a NUL", "orvq-journal 2 posix\nmove 1 2 3 4 5 6" + stored +
                                      "2f002e2e\n{}\n",
       JournalUnread::kTorn},
      {"a Windows path with a NUL", "orvq-journal 2 windows\nmove 1 2 3 4 5 6" + stored +
                                        "5c005c0000007800\n{}\n",
       JournalUnread::kTorn},
      {"a relative POSIX path", "orvq-journal 2 posix\nmove 1 2 3 4 5 6" + stored + "2e2e\n{}\n",
       JournalUnread::kTorn},
      {"two lines after the head", "orvq-journal 2 posix\nmove 1 2 3 4 5 6" + stored +
                                       "2f78\n{}\n{}\n",
       JournalUnread::kTorn},
      {"a temporary that is none", "orvq-journal 2 posix\nrestore C - 78 ../x - - -\n{}\n",
       JournalUnread::kTorn},
      {"a drive that is none", "orvq-journal 2 posix\nrestore 1 - 78 - - - -\n{}\n",
       JournalUnread::kTorn},
      {"a restore without a name", "orvq-journal 2 posix\nrestore C - - - - - -\n{}\n",
       JournalUnread::kTorn},
      {"a file half told", "orvq-journal 2 posix\nrestore C - 78 - 5 - -\n{}\n",
       JournalUnread::kTorn},
      {"something else under way", "orvq-journal 2 posix\nerase 1\n{}\n", JournalUnread::kTorn},
      {"a later format", "orvq-journal 3 posix\nmove whatever\n{}\n", JournalUnread::kNewer},
      {"a host it does not know", "orvq-journal 2 beos\nmove 1\n{}\n", JournalUnread::kNewer},
  };
  // Every case must be refused with exactly its own kind of unread.
  for (const auto& c : cases) {
    const auto parsed = ParseJournal(c.text);
    ASSERT_FALSE(parsed) << c.why;
    EXPECT_EQ(parsed.error(), c.unread) << c.why;
  }
}

TEST(MoveJournal, TemporaryAndStoredNamesAreOnlyTheirOwn) {
  // Only the exact form is accepted: lowercase hex of sixteen digits; upper case, fifteen digits,
  // a trailing slash, a leading folder and an empty name are all refused.
  EXPECT_TRUE(IsTemporaryName(".orvq-0123456789abcdef.tmp"));
  for (const char* name : {".orvq-0123456789ABCDEF.tmp", ".orvq-0123456789abcde.tmp",
                           ".orvq-0123456789abcdef.tmp/", "../.orvq-0123456789abcdef.tmp", ""})
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  EXPECT_TRUE(IsStoredName(kStored));
  // Dropping the first character, replacing it, or adding a suffix all make the name no stored
  // name.
  for (std::string name : {kStored.substr(1), "x" + kStored.substr(1), kStored + ".tmp"})
    EXPECT_FALSE(IsStoredName(name)) << name;
}

}  // namespace
}  // namespace orvinta
