// Where a box's text breaks into lines, with every letter one unit wide (a surrogate pair two,
// as it is two units of the text).
#include "app/window/text_lines.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace orvinta::window {
namespace {

qreal UnitsWide(QStringView run) { return static_cast<qreal>(run.size()); }

// Turns each TextLine's start and length back into its slice of the text, so cases compare words
// rather than offsets; line feeds outside every slice vanish.
std::vector<QString> Lines(const QString& text, qreal width) {
  std::vector<QString> lines;
  for (const TextLine& line : BreakIntoLines(text, width, UnitsWide)) {
    lines.push_back(text.sliced(line.start, line.length));
  }
  return lines;
}

struct BreakCase {
  const char* name;
  const char16_t* text;
  qreal width;
  std::vector<const char16_t*> lines;
};

// Worked widths: in the prompt case "C:\x.exe  возможно   " is 21 units on a line of 20, with the
// last space hanging past the edge; with width 6, "C:\" ends at its backslash and the eight-letter
// name is cut after six units.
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
    {"a surrogate pair is never split", u"a\U0001F600b", 2, {u"a", u"\U0001F600", u"b"}},
    {"a letter and its accent stay together even when too wide",
     u"e\u0301e\u0301",
     1,
     {u"e\u0301", u"e\u0301"}},
};

// Each expected line is built with fromUtf16, so the empty text case compares against one empty
// QString, not an empty list.
TEST(TextLinesTest, BreaksAtBackslashesAndSpacesFirstAndInsideOverlongWords) {
  for (const BreakCase& row : kBreakCases) {
    SCOPED_TRACE(row.name);
    std::vector<QString> expected;
    for (const char16_t* line : row.lines) expected.push_back(QString::fromUtf16(line));
    EXPECT_EQ(Lines(QString::fromUtf16(row.text), row.width), expected);
  }
}

TEST(TextLinesTest, AThousandLetterPathFillsItsLinesAndLosesNothing) {
  QString path = QStringLiteral("C:\\");
  while (path.size() < 1000) path += QStringLiteral("abcdefghij");
  path.truncate(1000);
  // 997 letters follow "C:\": twelve full lines of 80 take 960 and the last holds 37, so there are
  // 1 + 12 + 1 = 14 lines.
  const std::vector<TextLine> lines = BreakIntoLines(path, 80, UnitsWide);
  // "C:\" and then the name in full lines of 80.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], (TextLine{0, 3}));
  qsizetype next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].start, next);
    EXPECT_LE(lines[i].length, 80);
    // Only the first line, 3 units, and the last, 37, may be shorter than 80.
    if (i > 0 && i + 1 < lines.size()) {
      EXPECT_EQ(lines[i].length, 80);
    }
    next = lines[i].start + lines[i].length;
  }
  // Each line starts where the previous one ended and the last ends at the text's end, so no unit
  // is lost or repeated.
  EXPECT_EQ(next, path.size());
}

}  // namespace
}  // namespace orvinta::window
