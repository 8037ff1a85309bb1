// How a box lays out its text: lines no wider than the box, broken where a reader expects.
//
// A path or a threat name must be read whole before the user answers, so no part of the text
// may run out of sight. A line ends after a "\" or after a run of spaces where it can, and
// inside a word only when the word alone is wider than a line. Dots are never chosen, so a
// threat name stays whole whenever a line can end at a space. Line feeds in the text end a
// line there. The lines are runs of the text itself: nothing is added, nothing dropped.
#pragma once

#include <QStringView>
#include <functional>
#include <vector>

namespace orvinta::window {

// One line: the run [start, start + length) of the text. A line ending in spaces keeps
// them; they hang past the line's width, as spaces at a line's end do on paper.
struct TextLine {
  qsizetype start = 0;
  qsizetype length = 0;
  friend bool operator==(const TextLine&, const TextLine&) = default;
};

// The width a run of text takes when drawn on one line.
using TextWidth = std::function<qreal(QStringView)>;

// Breaks `text` into lines whose drawn width, trailing spaces aside, is at most `max_width`.
// A single character wider than that still gets a line of its own. Characters that make up
// one letter on screen (a surrogate pair, a letter and its accent) are never split.
std::vector<TextLine> BreakIntoLines(QStringView text, qreal max_width, const TextWidth& width);

// Whether `c` ends a line wherever it stands: a line feed, a carriage return, or a Unicode
// line or paragraph separator. Such a character belongs to no line.
bool IsHardBreak(QChar c);

}  // namespace orvinta::window
