// The file-name heuristics of the folder sweeps: tests of the shape of a file's name and its
// size (a name that is only an extension, a second extension, spaces hidden before the
// extension, runs of question marks, long large executables, executables ending in "_").
//
// Each sweep tries its own tests in table order; every test that holds gives one prompt of
// the suspicious kind, at most once per file. The check is a pure function of the name and
// size, and nothing of one file is carried to the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/prompt_text.h"
#include "scan/sweep_paths.h"

namespace orvinta {

enum class NameTest {
  kOnlyExtension = 1,          // the name is one of the seven extensions and nothing else
  kDotEighthFromEnd = 2,       // "x.doc.exe": a dot just before a three-letter first extension
  kDotSeventhFromEnd = 3,      // "x.jp.exe": a dot just before a two-letter first extension
  kSpacesBeforeExtension = 4,  // "x.doc   .exe": three spaces hide the last extension
  kQuestionRun = 5,            // "????" somewhere in the name
  kLongLargeExecutable = 6,    // more than 16 characters, more than 100000 bytes
  kUnderscoreExecutable = 7,   // ends in "_.exe", more than 50000 bytes
};

// One test as a sweep uses it, with the prefix that names the file in its prompt.
struct SweepTest {
  Sweep sweep;
  NameTest test;
  std::u16string_view prefix;
  // The Windows sweep spares long large executables whose characters 3 to 6 are "Nero".
  bool spares_nero = false;
};

// The system sweep names its folder with a small s in the prompts of tests 1 to 4 and with
// a capital S in the prompt of test 7: both are shown as they stand.
// clang-format off
inline constexpr SweepTest kSweepTests[] = {
    {Sweep::kSystem32, NameTest::kOnlyExtension, u"C:\\Windows\\System32\\"},
    {Sweep::kSystem32, NameTest::kDotEighthFromEnd, u"C:\\Windows\\System32\\"},
    {Sweep::kSystem32, NameTest::kDotSeventhFromEnd, u"C:\\Windows\\System32\\"},
    {Sweep::kSystem32, NameTest::kSpacesBeforeExtension, u"C:\\Windows\\System32\\"},
    {Sweep::kSystem32, NameTest::kQuestionRun, u"C:\\Windows\\System32\\"},
    {Sweep::kSystem32, NameTest::kLongLargeExecutable, u"C:\\Windows\\System32\\"},
    {Sweep::kSystem32, NameTest::kUnderscoreExecutable, u"C:\\Windows\\System32\\"},

    {Sweep::kTemp, NameTest::kOnlyExtension, u"C:\\Windows\\Temp\\"},
    {Sweep::kTemp, NameTest::kDotEighthFromEnd, u"C:\\Windows\\Temp\\"},
    {Sweep::kTemp, NameTest::kDotSeventhFromEnd, u"C:\\Windows\\Temp\\"},
    {Sweep::kTemp, NameTest::kSpacesBeforeExtension, u"C:\\Windows\\Temp\\"},

    {Sweep::kWindows, NameTest::kOnlyExtension, u"C:\\Windows\\"},
    {Sweep::kWindows, NameTest::kDotEighthFromEnd, u"C:\\Windows\\"},
    {Sweep::kWindows, NameTest::kDotSeventhFromEnd, u"C:\\Windows\\"},
    {Sweep::kWindows, NameTest::kSpacesBeforeExtension, u"C:\\Windows\\"},
    {Sweep::kWindows, NameTest::kLongLargeExecutable, u"C:\\Windows\\", /*spares_nero=*/true},
    {Sweep::kWindows, NameTest::kUnderscoreExecutable, u"C:\\Windows\\"},

    {Sweep::kSystem, NameTest::kOnlyExtension, u"C:\\Windows\\system\\"},
    {Sweep::kSystem, NameTest::kDotEighthFromEnd, u"C:\\Windows\\system\\"},
    {Sweep::kSystem, NameTest::kDotSeventhFromEnd, u"C:\\Windows\\system\\"},
    {Sweep::kSystem, NameTest::kSpacesBeforeExtension, u"C:\\Windows\\system\\"},
    {Sweep::kSystem, NameTest::kUnderscoreExecutable, u"C:\\Windows\\System\\"},
};
// clang-format on

// The verdict every heuristic prompt names.
inline constexpr std::u16string_view kSuspicionVerdict =
    u"Эвристический анализатор: Suspicion file";

// The rows of `sweep`'s tests that hold for a file, in table order.
std::vector<SweepTest> HeuristicHits(Sweep sweep, std::u16string_view file_name,
                                     std::uint64_t size);

// The texts of the suspicious prompts for one file of `sweep`, in the order they are shown.
// `file_name` (the name the file reports) is tested; `listing_name` names the file.
std::vector<PromptText> HeuristicPrompts(Sweep sweep, std::u16string_view listing_name,
                                         std::u16string_view file_name, std::uint64_t size);

}  // namespace orvinta
