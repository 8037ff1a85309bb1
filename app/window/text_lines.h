// How a box lays out its text: lines no wider than the box, broken where a reader expects.
//
// A path or a threat name must be read whole before the user answers, so no part of the text
// may run out of sight. A line ends after a "\" or after a run of spaces where it can, and
// inside a word only when the word alone is wider than a line. Dots are never chosen, so a
// threat name stays whole whenever a line can end at a space. Line feeds in the text end a
// line there. The lines are runs of the text itself: nothing is added, nothing dropped.
//
// The toolkit supplies what only it knows: how wide a run of text is drawn, and where the
// letters on screen begin (a letter and its accent are one).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace orvinta::window {

// A comfortable measure for a box's text, in average letters of its font: a short prompt
// reads on one line, a long one wraps well before the box spreads across the screen.
inline constexpr int kMeasureLetters = 80;

// One line: the run [start, start + length) of the text. A line ending in spaces keeps
// them; they hang past the line's width, as spaces at a line's end do on paper.
struct TextLine {
  std::size_t start = 0;
  std::size_t length = 0;
  friend bool operator==(const TextLine&, const TextLine&) = default;
};

// The width a run of text takes when drawn on one line.
using TextWidth = std::function<double(std::u16string_view)>;

// The places between the letters on screen of a paragraph, in order from 0 to its length.
using LetterBoundaries = std::function<std::vector<std::size_t>(std::u16string_view)>;

// Breaks `text` into lines whose drawn width, trailing spaces aside, is at most `max_width`.
// A single letter wider than that still gets a line of its own. The letters that
// `boundaries` gives are never split, nor is a surrogate pair, whatever it gives.
std::vector<TextLine> BreakIntoLines(std::u16string_view text, double max_width,
                                     const TextWidth& width, const LetterBoundaries& boundaries);

// Whether `c` ends a line wherever it stands: a line feed, a carriage return, or a Unicode
// line or paragraph separator. Such a character belongs to no line.
bool IsHardBreak(char16_t c);

// The place in the text of a place in its lines as shown one under another: `line` and
// `column` (units from the line's start, at most its length).
std::size_t TextPosition(const std::vector<TextLine>& lines, std::size_t line, std::size_t column);

}  // namespace orvinta::window
