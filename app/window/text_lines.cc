#include "app/window/text_lines.h"

#include <QTextBoundaryFinder>

namespace orvinta::window {

namespace {

// The places between the letters on screen of `paragraph`, from 0 to its length.
std::vector<qsizetype> LetterBoundaries(QStringView paragraph) {
  std::vector<qsizetype> cuts{0};
  if (paragraph.isEmpty()) return cuts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, paragraph);
  for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
    cuts.push_back(at);
  }
  return cuts;
}

// Whether a line may end before `at`: after a "\", or after the last of a run of spaces.
bool MayEndBefore(QStringView paragraph, qsizetype at) {
  if (at <= 0 || at >= paragraph.size()) return false;
  const QChar before = paragraph[at - 1];
  return before == u'\\' || (before == u' ' && paragraph[at] != u' ');
}

// Where a line that starts at letter `from` ends, when the letters up to `fit` fit on it and
// the next one does not: after the spaces that follow (they hang), else after the last "\" or
// run of spaces on it, else inside a word too long for any line.
std::size_t LineEnd(QStringView paragraph, const std::vector<qsizetype>& cuts, std::size_t from,
                    std::size_t fit) {
  const std::size_t last = cuts.size() - 1;
  std::size_t hung = fit;
  while (hung < last && paragraph[cuts[hung]] == u' ' && cuts[hung + 1] == cuts[hung] + 1) ++hung;
  if (hung == last) return last;
  for (std::size_t at = hung; at > from; --at) {
    if (MayEndBefore(paragraph, cuts[at])) return at;
  }
  return fit;
}

void BreakParagraph(QStringView text, qsizetype offset, qsizetype length, qreal max_width,
                    const TextWidth& width, std::vector<TextLine>& lines) {
  const QStringView paragraph = text.sliced(offset, length);
  const std::vector<qsizetype> cuts = LetterBoundaries(paragraph);
  const std::size_t last = cuts.size() - 1;
  if (last == 0) {
    lines.push_back({offset, 0});
    return;
  }
  auto fits = [&](std::size_t from, std::size_t to) {
    return width(paragraph.sliced(cuts[from], cuts[to] - cuts[from])) <= max_width;
  };
  std::size_t from = 0;
  while (from < last) {
    // The most letters that fit, and never fewer than one. The step doubles before it halves,
    // so a line costs about as much as its own length, however long the paragraph.
    std::size_t fit = from + 1;
    std::size_t step = 1;
    for (; fit + step <= last && fits(from, fit + step); step *= 2) fit += step;
    for (step /= 2; step > 0; step /= 2) {
      if (fit + step <= last && fits(from, fit + step)) fit += step;
    }
    const std::size_t to = fit == last ? last : LineEnd(paragraph, cuts, from, fit);
    lines.push_back({offset + cuts[from], cuts[to] - cuts[from]});
    from = to;
  }
}

}  // namespace

bool IsHardBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

std::vector<TextLine> BreakIntoLines(QStringView text, qreal max_width, const TextWidth& width) {
  std::vector<TextLine> lines;
  qsizetype start = 0;
  for (qsizetype at = 0; at <= text.size(); ++at) {
    if (at < text.size() && !IsHardBreak(text[at])) continue;
    BreakParagraph(text, start, at - start, max_width, width, lines);
    // A carriage return and line feed together end one line.
    if (at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n') ++at;
    start = at + 1;
  }
  return lines;
}

}  // namespace orvinta::window
