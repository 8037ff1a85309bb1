/*
 * Checks a file's name and size against the heuristic rows of one sweep and builds a
 * suspicious-kind prompt for each row that holds. ShapeOf reads the name once into a NameShape,
 * Holds tests one row against that shape, HeuristicHits walks kSweepTests in table order keeping
 * the rows of the given sweep that hold, and HeuristicPrompts turns each hit into prompt text.
 * Nothing is kept between calls.
 */
#include "scan/name_heuristics.h"

#include <algorithm>
#include <span>

#include "scan/texts.h"

namespace orvinta {
namespace {

// Executable-looking extensions, from the widest set to the narrowest.
constexpr std::u16string_view kAllSeven[] = {u".exe", u".com", u".dll", u".sys",
                                             u".tmp", u".pif", u".js"};
// The extensions the dot and space tests accept; ".dll" and ".js" are left out.
constexpr std::u16string_view kFive[] = {u".exe", u".com", u".sys", u".tmp", u".pif"};
// The extensions the long large executable test accepts.
constexpr std::u16string_view kThree[] = {u".exe", u".tmp", u".com"};

// Names shorter than this have no tail characters and no counts.
constexpr std::size_t kShapeLength = 9;

// Exact, case-sensitive comparison against each member of the set.
bool IsOneOf(std::u16string_view text, std::span<const std::u16string_view> set) {
  return std::ranges::find(set, text) != set.end();
}

// The last n characters of a text, or the whole text when it is shorter.
std::u16string_view Last(std::u16string_view text, std::size_t n) {
  // For example, Last(u"ab.exe", 4) gives ".exe" and Last(u"ab", 4) gives "ab".
  return text.substr(text.size() < n ? 0 : text.size() - n);
}

// What the tests read of one file, worked out once before they run.
struct NameShape {
  std::u16string_view name;
  std::uint64_t size = 0;
  std::u16string_view extension;  // the last four characters
  // Below 9 characters the tail characters stay 0 and dots and question_runs stay 0.
  bool has_tail = false;          // 9 or more characters: the values below exist
  char16_t eighth_from_end = 0;
  char16_t seventh_from_end = 0;
  char16_t sixth_from_end = 0;
  char16_t fifth_from_end = 0;
  std::size_t dots = 0;
  std::size_t question_runs = 0;  // positions where "????" starts, overlapping
};

NameShape ShapeOf(std::u16string_view name, std::uint64_t size) {
  NameShape shape{.name = name, .size = size, .extension = Last(name, 4)};
  const std::size_t length = name.size();
  if (length < kShapeLength) return shape;
  shape.has_tail = true;
  // For example, in "x.doc.exe" (9 characters) the eighth from the end is index 1, the dot.
  shape.eighth_from_end = name[length - 8];
  shape.seventh_from_end = name[length - 7];
  shape.sixth_from_end = name[length - 6];
  shape.fifth_from_end = name[length - 5];
  shape.dots = static_cast<std::size_t>(std::ranges::count(name, u'.'));
  for (std::size_t i = 0; i + 4 <= length; ++i) {
    if (name.substr(i, 4) == u"????") ++shape.question_runs;
  }
  return shape;
}

bool Holds(const SweepTest& row, const NameShape& shape) {
  // Worked out once for every row, though only the dot and space tests read it.
  const bool five = IsOneOf(shape.extension, kFive);
  switch (row.test) {
    case NameTest::kOnlyExtension:
      // Compares the whole name, not its extension: "x.exe" does not hold, ".exe" does.
      return IsOneOf(shape.name, kAllSeven);
    case NameTest::kDotEighthFromEnd:
      return shape.has_tail && shape.eighth_from_end == u'.' && five;
    case NameTest::kDotSeventhFromEnd:
      return shape.has_tail && shape.seventh_from_end == u'.' && five;
    case NameTest::kSpacesBeforeExtension:
      return shape.has_tail && shape.dots >= 2 && shape.seventh_from_end == u' ' &&
             shape.sixth_from_end == u' ' && shape.fifth_from_end == u' ' && five;
    case NameTest::kQuestionRun:
      return shape.has_tail && shape.question_runs > 0;
    case NameTest::kLongLargeExecutable:
      return IsOneOf(shape.extension, kThree) && shape.name.size() > 16 &&
             Last(shape.name, 13) != u"Uninstall.exe" && shape.size > 100000 &&
             !(row.spares_nero && shape.name.substr(2, 4) == u"Nero");
    case NameTest::kUnderscoreExecutable:
      return Last(shape.name, 5) == u"_.exe" && shape.size > 50000;
  }
  // Reached only for a test value outside the enumerators.
  return false;
}

}  // namespace

std::vector<SweepTest> HeuristicHits(Sweep sweep, std::u16string_view file_name,
                                     std::uint64_t size) {
  const NameShape shape = ShapeOf(file_name, size);
  std::vector<SweepTest> hits;
  for (const SweepTest& row : kSweepTests) {
    if (row.sweep == sweep && Holds(row, shape)) hits.push_back(row);
  }
  return hits;
}

std::vector<PromptText> HeuristicPrompts(Sweep sweep, std::u16string_view listing_name,
                                         std::u16string_view file_name, std::uint64_t size) {
  std::vector<PromptText> prompts;
  for (const SweepTest& row : HeuristicHits(sweep, file_name, size)) {
    std::u16string shown(row.prefix);
    shown += listing_name;
    std::u16string text = shown;
    text += u"   ";
    // The verdict is a constant that lives for the run, so the prompt can keep a view of it as its
    // threat.
    text += kSuspicionVerdict;
    text += texts::kDeleteQuestion;
    prompts.push_back({std::move(text), kSuspicionVerdict, std::move(shown)});
  }
  return prompts;
}

}  // namespace orvinta
