#include "app/window/text_lines.h"

#include <algorithm>

namespace orvinta::window {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xd800 && c <= 0xdbff; }
bool IsLowSurrogate(char16_t c) { return c >= 0xdc00 && c <= 0xdfff; }

// The places between the letters on screen of `paragraph`, from 0 to its length: the
// toolkit's, less any inside a surrogate pair or outside the paragraph.
std::vector<std::size_t> LetterCuts(std::u16string_view paragraph,
                                    const LetterBoundaries& boundaries) {
  std::vector<std::size_t> cuts{0};
  if (paragraph.empty()) return cuts;
  for (std::size_t at : boundaries(paragraph)) {
    if (at <= cuts.back() || at >= paragraph.size()) continue;
    if (IsHighSurrogate(paragraph[at - 1]) && IsLowSurrogate(paragraph[at])) continue;
    cuts.push_back(at);
  }
  cuts.push_back(paragraph.size());
  return cuts;
}

// Whether a line may end before `at`: after a "\", or after the last of a run of spaces.
bool MayEndBefore(std::u16string_view paragraph, std::size_t at) {
  if (at == 0 || at >= paragraph.size()) return false;
  const char16_t before = paragraph[at - 1];
  return before == u'\\' || (before == u' ' && paragraph[at] != u' ');
}

// Where a line that starts at letter `from` ends, when the letters up to `fit` fit on it and
// the next one does not: after the spaces that follow (they hang), else after the last "\" or
// run of spaces on it, else inside a word too long for any line.
std::size_t LineEnd(std::u16string_view paragraph, const std::vector<std::size_t>& cuts,
                    std::size_t from, std::size_t fit) {
  const std::size_t last = cuts.size() - 1;
  std::size_t hung = fit;
  while (hung < last && paragraph[cuts[hung]] == u' ' && cuts[hung + 1] == cuts[hung] + 1) ++hung;
  if (hung == last) return last;
  for (std::size_t at = hung; at > from; --at) {
    if (MayEndBefore(paragraph, cuts[at])) return at;
  }
  return fit;
}

void BreakParagraph(std::u16string_view text, std::size_t offset, std::size_t length,
                    double max_width, const TextWidth& width, const LetterBoundaries& boundaries,
                    std::vector<TextLine>& lines) {
  const std::u16string_view paragraph = text.substr(offset, length);
  const std::vector<std::size_t> cuts = LetterCuts(paragraph, boundaries);
  const std::size_t last = cuts.size() - 1;
  if (last == 0) {
    lines.push_back({offset, 0});
    return;
  }
  auto fits = [&](std::size_t from, std::size_t to) {
    return width(paragraph.substr(cuts[from], cuts[to] - cuts[from])) <= max_width;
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

bool IsHardBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

std::vector<TextLine> BreakIntoLines(std::u16string_view text, double max_width,
                                     const TextWidth& width, const LetterBoundaries& boundaries) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && !IsHardBreak(text[at])) continue;
    BreakParagraph(text, start, at - start, max_width, width, boundaries, lines);
    // A carriage return and line feed together end one line.
    if (at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n') ++at;
    start = at + 1;
  }
  return lines;
}

std::size_t TextPosition(const std::vector<TextLine>& lines, std::size_t line,
                         std::size_t column) {
  if (lines.empty()) return 0;
  const TextLine& shown = lines[std::min(line, lines.size() - 1)];
  return shown.start + std::min(column, shown.length);
}

}  // namespace orvinta::window
