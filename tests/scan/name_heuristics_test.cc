/*
 * Tests the file-name heuristics of each sweep. HeuristicHits gives, for a sweep, a file name and
 * a size, the numbered tests that hold, and HeuristicPrompts turns hits into prompts naming the
 * file under the sweep's folder. The table cases run each name through every sweep they list and
 * compare the test numbers in the order returned. The prompt tests fix the folder prefix per sweep
 * and test, the fixed suffix and the threat text, and that the name tested and the name shown can
 * differ.
 */
#include "scan/name_heuristics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_ui.h"

namespace orvinta {
namespace {

using testing::Utf8;

// The four sweeps in enumerator order; the traces below print each sweep's value plus one, so
// sweeps count from 1 in failure messages.
constexpr Sweep kAllSweeps[] = {Sweep::kSystem32, Sweep::kTemp, Sweep::kWindows, Sweep::kSystem};

// One case: the name and size are run under every listed sweep, and each must yield exactly this
// list.
struct HeuristicCase {
  std::vector<Sweep> sweeps;
  std::u16string name;
  std::uint64_t size;
  // An empty list means the name must set off no test in those sweeps.
  std::vector<int> tests;  // the tests that hold, in order
};

// Maps each hit to its test number, keeping the order HeuristicHits returns.
std::vector<int> TestsThatHold(Sweep sweep, std::u16string_view name, std::uint64_t size) {
  std::vector<int> tests;
  for (const SweepTest& hit : HeuristicHits(sweep, name, size)) {
    tests.push_back(static_cast<int>(hit.test));
  }
  return tests;
}

void Check(const std::vector<HeuristicCase>& cases) {
  for (const HeuristicCase& c : cases) {
    for (Sweep sweep : c.sweeps) {
      // Tags each failure with the sweep, name and size, since one case expands into several
      // sweeps.
      SCOPED_TRACE("sweep " + std::to_string(static_cast<int>(sweep) + 1) + ", name \"" +
                   Utf8(c.name) + "\", size " + std::to_string(c.size));
      EXPECT_EQ(TestsThatHold(sweep, c.name, c.size), c.tests);
    }
  }
}

// A vector copy of kAllSweeps so it can be used in case initializers like the single-sweep lists.
const std::vector<Sweep> kEvery(std::begin(kAllSweeps), std::end(kAllSweeps));
const std::vector<Sweep> kSystem32{Sweep::kSystem32};
const std::vector<Sweep> kTemp{Sweep::kTemp};
const std::vector<Sweep> kWindows{Sweep::kWindows};
const std::vector<Sweep> kSystem{Sweep::kSystem};

TEST(NameHeuristicsTest, NameThatIsOnlyAnExtension) {
  // Test 1 holds only when the whole name is a dot and a lower-case extension from this set: a
  // leading letter, upper case or .bat all fail.
  Check({
      {kEvery, u".exe", 0, {1}},
      {kEvery, u".com", 0, {1}},
      {kEvery, u".dll", 0, {1}},
      {kEvery, u".sys", 0, {1}},
      {kEvery, u".tmp", 0, {1}},
      {kEvery, u".pif", 0, {1}},
      {kEvery, u".js", 0, {1}},
      {kEvery, u"a.exe", 0, {}},
      {kEvery, u".EXE", 0, {}},
      {kEvery, u".bat", 0, {}},
  });
}

TEST(NameHeuristicsTest, SecondExtensionAndHiddenSpaces) {
  // Test 2 is a three-letter second extension, test 3 a two-letter one, before .exe or .pif in
  // lower case; names under nine characters are not tested. Test 4 is three spaces before the
  // final extension with another dot earlier in the name, and holds for .exe and .tmp.
  Check({
      {kEvery, u"letter.doc.exe", 0, {2}},
      {kEvery, u"photo.jp.exe", 0, {3}},
      {kEvery, u"a.doc.exe", 0, {2}},  // 9 characters: tested
      {kEvery, u"a.bc.exe", 0, {}},    // 8 characters: not
      {kEvery, u"ab.c.exe", 0, {}},
      {kEvery, u"letter.doc.pif", 0, {2}},
      {kEvery, u"letter.doc.dll", 0, {}},
      {kEvery, u"letter.doc.js", 0, {}},
      {kEvery, u"letter.doc.EXE", 0, {}},
      {kEvery, u"a.doc   .exe", 0, {4}},
      {kEvery, u"adoc   .exe", 0, {}},  // one dot only
      {kEvery, u"a.doc  .exe", 0, {}},  // two spaces only
      {kEvery, u"a.doc   .dll", 0, {}},
      {kEvery, u"a.b   .tmp", 0, {4}},
  });
}

TEST(NameHeuristicsTest, QuestionRunsInSystem32Only) {
  // Test 5 is a run of four or more question marks in a name of at least nine characters, and runs
  // in System32 only; one name gives at most one hit however many runs it has.
  Check({
      {kSystem32, u"ab????cd.txt", 0, {5}},
      {kSystem32, u"a?????????.txt", 0, {5}},  // several runs: one prompt
      {kSystem32, u"a????.txt", 0, {5}},       // 9 characters
      {kSystem32, u"????.txt", 0, {}},         // 8 characters
      {kSystem32, u"ab???cd.txt", 0, {}},
      {kTemp, u"ab????cd.txt", 0, {}},
      {kWindows, u"ab????cd.txt", 0, {}},
      {kSystem, u"ab????cd.txt", 0, {}},
  });
}

TEST(NameHeuristicsTest, LongLargeExecutables) {
  // 16 and 17 characters.
  const std::u16string sixteen = u"abcdefghijkl.exe";
  const std::u16string seventeen = u"abcdefghijklm.exe";
  // Test 6 needs more than 16 characters, a size above 100000 and .exe, .tmp or .com, and runs in
  // System32 and Windows. "setupUninstall.exe" with its capital U is spared in both sweeps, while
  // "Nero" at characters 3 to 6 spares a name in Windows only.
  Check({
      {kSystem32, sixteen, 100001, {}},
      {kSystem32, seventeen, 100001, {6}},
      {kSystem32, seventeen, 100000, {}},
      {kSystem32, u"abcdefghijklm.tmp", 100001, {6}},
      {kSystem32, u"abcdefghijklm.com", 100001, {6}},
      {kSystem32, u"abcdefghijklm.sys", 100001, {}},
      {kSystem32, u"setupUninstall.exe", 200000, {}},
      {kSystem32, u"setupuninstall.exe", 200000, {6}},
      {kWindows, seventeen, 100001, {6}},
      {kWindows, u"setupUninstall.exe", 200000, {}},
      {kTemp, seventeen, 100001, {}},
      {kSystem, seventeen, 100001, {}},
      // Characters 3 to 6 are "Nero": spared in Windows only.
      {kWindows, u"abNeroBurning.exe", 100001, {}},
      {kSystem32, u"abNeroBurning.exe", 100001, {6}},
      {kWindows, u"abneroBurning.exe", 100001, {6}},
      {kWindows, u"aNeroBurning1.exe", 100001, {6}},
  });
}

TEST(NameHeuristicsTest, ExecutablesEndingInUnderscore) {
  // Test 7 holds for lower-case "_.exe" endings above 50000 bytes in System32, Windows and System,
  // not in Temp; a bare "_.exe" counts.
  Check({
      {kSystem32, u"setup_.exe", 50001, {7}},
      {kWindows, u"setup_.exe", 50001, {7}},
      {kSystem, u"setup_.exe", 50001, {7}},
      {kTemp, u"setup_.exe", 50001, {}},
      {kEvery, u"setup_.exe", 50000, {}},
      {kEvery, u"_.exe", 50000, {}},
      {kSystem32, u"_.exe", 50001, {7}},
      {kSystem32, u"setup_.EXE", 50001, {}},
  });
}

TEST(NameHeuristicsTest, SeveralTestsHoldInTestOrder) {
  // Hits come in ascending test number, and each sweep drops the tests it does not run: Temp lacks
  // 6, Windows lacks 5, System lacks 5 and 6.
  Check({
      // Hidden spaces and long and large.
      {kSystem32, u"readme.txt   .exe", 100001, {4, 6}},
      {kWindows, u"readme.txt   .exe", 100001, {4, 6}},
      {kTemp, u"readme.txt   .exe", 100001, {4}},
      // Second extension, question run, long and large, underscore.
      {kSystem32, u"????abcdefg.do_.exe", 100001, {2, 5, 6, 7}},
      {kWindows, u"????abcdefg.do_.exe", 100001, {2, 6, 7}},
      {kSystem, u"????abcdefg.do_.exe", 100001, {2, 7}},
  });
}

// Builds a heuristic prompt: prefix, name, then three spaces, the verdict and the closing
// question.
std::u16string Expected(std::u16string_view prefix, std::u16string_view name) {
  std::u16string text(prefix);
  text += name;
  text += u"   Эвристический анализатор: Suspicion file. Удалить?";
  return text;
}

TEST(NameHeuristicsTest, PromptNamesTheFileWithTheSweepsPrefix) {
  // The verdict text is pinned here because every prompt below ends with it.
  EXPECT_EQ(kSuspicionVerdict, u"Эвристический анализатор: Suspicion file");
  struct {
    Sweep sweep;
    std::u16string_view name;
    std::uint64_t size;
    std::u16string_view prefix;
    // clang-format off
  } const cases[] = {
      {Sweep::kSystem32, u".exe", 0, u"C:\\Windows\\System32\\"},
      {Sweep::kSystem32, u"setup_.exe", 50001, u"C:\\Windows\\System32\\"},
      {Sweep::kTemp, u".exe", 0, u"C:\\Windows\\Temp\\"},
      {Sweep::kWindows, u".exe", 0, u"C:\\Windows\\"},
      {Sweep::kWindows, u"setup_.exe", 50001, u"C:\\Windows\\"},
      // The system sweep: a small s for tests 1 to 4, a capital S for test 7.
      {Sweep::kSystem, u".exe", 0, u"C:\\Windows\\system\\"},
      {Sweep::kSystem, u"a.doc.exe", 0, u"C:\\Windows\\system\\"},
      {Sweep::kSystem, u"setup_.exe", 50001, u"C:\\Windows\\System\\"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    // The second argument is the name shown in the prompt and the third is the name tested; here
    // they are the same.
    const std::vector<PromptText> prompts = HeuristicPrompts(c.sweep, c.name, c.name, c.size);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(Utf8(prompts[0].text), Utf8(Expected(c.prefix, c.name)));
  }
  // The file's own name is tested; the listing name only names the file.
  const std::vector<PromptText> prompts =
      HeuristicPrompts(Sweep::kSystem, u"Listed.txt", u"a.doc.exe", 0);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(Utf8(prompts[0].text), Utf8(Expected(u"C:\\Windows\\system\\", u"Listed.txt")));
  // The threat field holds the verdict alone, without the question.
  EXPECT_EQ(Utf8(prompts[0].threat), "Эвристический анализатор: Suspicion file");
}

// Every row of every sweep, letter for letter: each name sets off one test alone.
TEST(NameHeuristicsTest, EveryRowsPromptLetterForLetter) {
  // One heuristic row: a sweep, a name that sets off a single test, its size and the full prompt.
  struct Row {
    Sweep sweep;
    std::u16string_view name;
    std::uint64_t size;
    std::u16string_view prompt;
  };
  // clang-format off
  const Row rows[] = {
      {Sweep::kSystem32, u".exe", 0, u"C:\\Windows\\System32\\.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem32, u"letter.doc.exe", 0, u"C:\\Windows\\System32\\letter.doc.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem32, u"photo.jp.exe", 0, u"C:\\Windows\\System32\\photo.jp.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem32, u"a.doc   .exe", 0, u"C:\\Windows\\System32\\a.doc   .exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem32, u"a????.txt", 0, u"C:\\Windows\\System32\\a????.txt   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem32, u"abcdefghijklmnopq.exe", 100001, u"C:\\Windows\\System32\\abcdefghijklmnopq.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem32, u"setup_.exe", 50001, u"C:\\Windows\\System32\\setup_.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kTemp, u".exe", 0, u"C:\\Windows\\Temp\\.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kTemp, u"letter.doc.exe", 0, u"C:\\Windows\\Temp\\letter.doc.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kTemp, u"photo.jp.exe", 0, u"C:\\Windows\\Temp\\photo.jp.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kTemp, u"a.doc   .exe", 0, u"C:\\Windows\\Temp\\a.doc   .exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kWindows, u".exe", 0, u"C:\\Windows\\.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kWindows, u"letter.doc.exe", 0, u"C:\\Windows\\letter.doc.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kWindows, u"photo.jp.exe", 0, u"C:\\Windows\\photo.jp.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kWindows, u"a.doc   .exe", 0, u"C:\\Windows\\a.doc   .exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kWindows, u"abcdefghijklmnopq.exe", 100001, u"C:\\Windows\\abcdefghijklmnopq.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kWindows, u"setup_.exe", 50001, u"C:\\Windows\\setup_.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem, u".exe", 0, u"C:\\Windows\\system\\.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem, u"letter.doc.exe", 0, u"C:\\Windows\\system\\letter.doc.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem, u"photo.jp.exe", 0, u"C:\\Windows\\system\\photo.jp.exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem, u"a.doc   .exe", 0, u"C:\\Windows\\system\\a.doc   .exe   Эвристический анализатор: Suspicion file. Удалить?"},
      {Sweep::kSystem, u"setup_.exe", 50001, u"C:\\Windows\\System\\setup_.exe   Эвристический анализатор: Suspicion file. Удалить?"},
  };
  // clang-format on
  EXPECT_EQ(std::size(rows), std::size(kSweepTests));
  // With the row count already matched to kSweepTests, each row must give exactly one prompt with
  // exactly this text.
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.name));
    const std::vector<PromptText> prompts =
        HeuristicPrompts(row.sweep, row.name, row.name, row.size);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(Utf8(prompts[0].text), Utf8(row.prompt));
  }
}

}  // namespace
}  // namespace orvinta
