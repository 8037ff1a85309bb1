// Where a box's text breaks into lines, with every letter one unit wide (a surrogate pair two,
// as it is two units of the text), and letters on screen as a toolkit would give them.
#include "app/window/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvinta::window {
namespace {

// A run's width is its count of UTF-16 units, so a surrogate pair is two wide.
double UnitsWide(std::u16string_view run) { return static_cast<double>(run.size()); }

// A letter on screen starts at every unit but a combining acute accent.
std::vector<std::size_t> Letters(std::u16string_view paragraph) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = 1; at <= paragraph.size(); ++at) {
    if (at == paragraph.size() || paragraph[at] != u'\u0301') cuts.push_back(at);
  }
  return cuts;
}

// Turns each TextLine's start and length back into its substring. Line feeds are not part of any
// line, so they never appear in the result.
std::vector<std::u16string> Lines(std::u16string_view text, double width,
                                  const LetterBoundaries& letters = Letters) {
  std::vector<std::u16string> lines;
  for (const TextLine& line : BreakIntoLines(text, width, UnitsWide, letters)) {
    lines.emplace_back(text.substr(line.start, line.length));
  }
  return lines;
}

struct BreakCase {
  const char* name;
  const char16_t* text;
  double width;
  std::vector<const char16_t*> lines;
};

// Widths are in units of one per letter. Each row's lines are the exact substrings expected,
// trailing spaces included.
const BreakCase kBreakCases[] = {
    {"a path breaks after its backslashes",
     u"C:\\Windows\\System32\\help.hta",
     12,
     {u"C:\\Windows\\", u"System32\\", u"help.hta"}},
    {"a word longer than a line breaks inside", u"abcdefghij", 4, {u"abcd", u"efgh", u"ij"}},
    {"a long name after a short folder starts a line of its own",
     u"C:\\abcdefgh",
     6,
     {u"C:\\", u"abcdef", u"gh"}},
    {"a threat name stays whole when the line can end at a space",
     u"aaa Worm.Email.VBS_KakWorm.6.a.1",
     28,
     {u"aaa ", u"Worm.Email.VBS_KakWorm.6.a.1"}},
    {"a prompt: spaces hang at the end of a line, none starts one",
     u"C:\\x.exe  возможно   Worm.Email.VBS. Удалить?",
     20,
     {u"C:\\x.exe  возможно   ", u"Worm.Email.VBS. ", u"Удалить?"}},
    {"a run of spaces ends the line after its last space", u"abc   def", 4, {u"abc   ", u"def"}},
    {"spaces at the very end stay on the last line", u"ab  ", 2, {u"ab  "}},
    {"line feeds end lines and belong to none",
     u"ab\r\ncd\nef\rgh",
     10,
     {u"ab", u"cd", u"ef", u"gh"}},
    {"an empty line between two line feeds is kept", u"ab\n\ncd", 10, {u"ab", u"", u"cd"}},
    {"a text that fits is one line",
     u"Сканирование успешно завершено.",
     40,
     {u"Сканирование успешно завершено."}},
    {"an empty text is one empty line", u"", 10, {u""}},
    {"a surrogate pair is never split, even where the toolkit would",
     u"a\U0001F600b",
     2,
     {u"a", u"\U0001F600", u"b"}},
    {"a letter and its accent stay together even when too wide",
     u"e\u0301e\u0301",
     1,
     {u"e\u0301", u"e\u0301"}},
};

TEST(TextLinesTest, BreaksAtBackslashesAndSpacesFirstAndInsideOverlongWords) {
  for (const BreakCase& row : kBreakCases) {
    SCOPED_TRACE(row.name);
    const std::vector<std::u16string> expected(row.lines.begin(), row.lines.end());
    EXPECT_EQ(Lines(row.text, row.width), expected);
  }
}

TEST(TextLinesTest, BoundariesOutsideTheParagraphOrOutOfOrderAreIgnored) {
  const LetterBoundaries wild = [](std::u16string_view paragraph) {
    // These boundaries include 0, a duplicate 3, a 2 that comes after 3, the paragraph's end and a
    // place past it. The expected lines show that only 3 serves as a break inside the word.
    return std::vector<std::size_t>{0, 3, 2, 3, paragraph.size(), paragraph.size() + 5};
  };
  // Letters "abc" and "def": the only place inside the word that may end a line is 3.
  EXPECT_EQ(Lines(u"abcdef", 4, wild), (std::vector<std::u16string>{u"abc", u"def"}));
}

TEST(TextLinesTest, PlacesInTheLinesLeadBackToTheText) {
  const std::u16string_view text = u"C:\\Windows\\\nx";
  const std::vector<TextLine> lines = BreakIntoLines(text, 8, UnitsWide, Letters);
  // "C:\" is 3 units and "Windows\" is 8. The line feed at 11 belongs to no line, so the third
  // line starts at 12.
  ASSERT_EQ(lines, (std::vector<TextLine>{{0, 3}, {3, 8}, {12, 1}}));
  struct Place {
    std::size_t line, column, text;
  };
  for (const Place& place : {Place{0, 0, 0}, Place{0, 3, 3}, Place{1, 2, 5}, Place{1, 99, 11},
                             Place{2, 1, 13}, Place{7, 0, 12}}) {
    SCOPED_TRACE(testing::Message() << place.line << ":" << place.column);
    EXPECT_EQ(TextPosition(lines, place.line, place.column), place.text);
  }
}

TEST(TextLinesTest, AThousandLetterPathFillsItsLinesAndLosesNothing) {
  std::u16string path = u"C:\\";
  while (path.size() < 1000) path += u"abcdefghij";
  // Cut to exactly 1000 units: "C:\" and then 997 letters with no backslash or space.
  path.resize(1000);
  const std::vector<TextLine> lines = BreakIntoLines(path, 80, UnitsWide, Letters);
  // "C:\" and then the name in full lines of 80.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], (TextLine{0, 3}));
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].start, next);
    EXPECT_LE(lines[i].length, 80u);
    // The first line ("C:\") and the last line (37 letters) are the only ones allowed to be
    // shorter than 80.
    if (i > 0 && i + 1 < lines.size()) {
      EXPECT_EQ(lines[i].length, 80u);
    }
    next = lines[i].start + lines[i].length;
  }
  // Each line starts where the one before it ended, and the last one ends at the path's end, so no
  // unit is lost or repeated.
  EXPECT_EQ(next, path.size());
}

}  // namespace
}  // namespace orvinta::window
