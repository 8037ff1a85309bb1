// The journal a move leaves while its file is on its way: written and read back whole, and
// nothing taken from a text a move did not write whole.
#include "platform/move_journal.h"

#include <gtest/gtest.h>

#include <string>

namespace orvinta {
namespace {

constexpr std::string_view kLine = "{\"path\":\"c:\\\\x.exe\"}\n";

TEST(MoveJournal, ReadsBackWhatItWrote) {
  const JournalHead head{.volume = 2049,
                         .file = 18446744073709551615u,
                         .size = 5000,
                         .time = -116444736000000000,
                         .copy_volume = 7,
                         .copy_file = 8,
                         .stored = "ab.orvq",
                         .path = std::string("/d/\xff\x00 x", 6)};
  const std::string text = JournalText(head, kLine);
  EXPECT_EQ(text, "2049 18446744073709551615 5000 -116444736000000000 7 8 ab.orvq 2f642fff0020\n"
                  "{\"path\":\"c:\\\\x.exe\"}\n");
  const auto parsed = ParseJournal(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->first.volume, head.volume);
  EXPECT_EQ(parsed->first.file, head.file);
  EXPECT_EQ(parsed->first.size, head.size);
  EXPECT_EQ(parsed->first.time, head.time);
  EXPECT_EQ(parsed->first.copy_volume, head.copy_volume);
  EXPECT_EQ(parsed->first.copy_file, head.copy_file);
  EXPECT_EQ(parsed->first.stored, head.stored);
  EXPECT_EQ(parsed->first.path, head.path);
  EXPECT_EQ(parsed->second, kLine);
}

TEST(MoveJournal, TakesNothingFromATextNoMoveWroteWhole) {
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"torn in its head", "1 2 3"},
      {"torn in its line", "1 2 3 4 5 6 ab.orvq 2f78\n{\"path\""},
      {"a field missing", "1 2 3 4 5 ab.orvq 2f78\n{}\n"},
      {"a stored name that leads up", "1 2 3 4 5 6 ../ab.orvq 2f78\n{}\n"},
      {"a stored name with a backslash", "1 2 3 4 5 6 ..\\ab.orvq 2f78\n{}\n"},
      {"a stored name with a drive", "1 2 3 4 5 6 c:ab.orvq 2f78\n{}\n"},
      {"a path that is no hex", "1 2 3 4 5 6 ab.orvq zz\n{}\n"},
      {"a path of an odd length", "1 2 3 4 5 6 ab.orvq 2f7\n{}\n"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseJournal(c.text)) << c.why;
}

}  // namespace
}  // namespace orvinta
