// The fast scorer against a reference written straight from the position-by-position rule.
#include "scan/script_scorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace orvinta {
namespace {

// The rule as it stands: at every position, every rule in table order cuts its window
// (shorter where the text ends) and fires when the window equals a variant and its
// OnceFlag is clear.
ScriptScores ReferenceScore(std::string_view text) {
  std::array<int, kScriptKeywordRuleCount> once_flags{};
  ScriptScores scores;
  for (std::size_t p = 0; p < text.size(); ++p) {
    for (std::size_t row = 0; row < kScriptKeywordRuleCount; ++row) {
      const ScriptKeywordRule& rule = kScriptKeywordTable[row];
      const std::string_view window = text.substr(p, rule.window());
      bool equal = false;
      for (std::string_view variant : rule.variants) {
        if (!variant.empty() && window == variant) equal = true;
      }
      if (equal && once_flags[row] == 0) {
        scores.email_worm_halves += rule.email_worm_halves;
        scores.vbs_malware_halves += rule.vbs_malware_halves;
        scores.fired |= OnceFlags{1} << row;
        ++once_flags[row];
      }
    }
  }
  return scores;
}

// Gives a text in reads of at most `step` bytes, so chunk boundaries fall where a test wants.
class StringReader final : public FileReader {
 public:
  StringReader(std::string_view text, std::size_t step) : text_(text), step_(step) {}
  Result<std::size_t> Read(std::span<char> buffer) override {
    const std::size_t n = std::min({buffer.size(), step_, text_.size() - offset_});
    std::copy_n(text_.data() + offset_, n, buffer.data());
    offset_ += n;
    return n;
  }
  std::size_t offset() const { return offset_; }

 private:
  std::string_view text_;
  std::size_t step_;
  std::size_t offset_ = 0;
};

class FailingReader final : public FileReader {
 public:
  Result<std::size_t> Read(std::span<char> buffer) override {
    if (reads_++ == 0) {
      std::copy_n("GetFile", 7, buffer.data());
      return 7;
    }
    return Fail(ErrorCode::kIo, "disk gone");
  }

 private:
  int reads_ = 0;
};

std::string Describe(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 200)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += (byte >= 0x20 && byte < 0x7f) ? std::string(1, c) : "\\x" + std::to_string(byte);
  }
  return shown + (text.size() > 200 ? "..." : "") + " (" + std::to_string(text.size()) + " bytes)";
}

std::vector<std::string_view> AllVariants() {
  std::vector<std::string_view> all;
  for (const ScriptKeywordRule& rule : kScriptKeywordTable) {
    for (std::string_view variant : rule.variants) {
      if (!variant.empty()) all.push_back(variant);
    }
  }
  return all;
}

class ScriptScorerTest : public ::testing::TestWithParam<KeywordSearch> {
 protected:
  // Scores `text` in memory and in reads of several sizes; every way must agree with the
  // reference.
  void ExpectSameAsReference(std::string_view text) {
    const ScriptScores expected = ReferenceScore(text);
    EXPECT_EQ(scorer_.ScoreScriptText(text), expected) << Describe(text);
    for (std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{19}, std::size_t{20},
                             std::size_t{64}, std::size_t{1} << 20}) {
      StringReader reader(text, step);
      Result<ScriptScores> scores = scorer_.ScoreScriptText(reader);
      ASSERT_TRUE(scores.has_value());
      EXPECT_EQ(*scores, expected) << "reads of " << step << ": " << Describe(text);
    }
  }

  ScriptScorer scorer_{GetParam()};
};

TEST_P(ScriptScorerTest, ScoresOfTheTableCases) {
  struct Case {
    std::string_view text;
    int email_worm_halves;
    int vbs_malware_halves;
  };
  // clang-format off
  const Case cases[] = {
      {"", 0, 0},
      {"set f = fso.getfile(x)", 2, 1},           // row 1 only
      {"set f = fso.GetFile(x)", 4, 2},           // rows 1 and 11
      {"gETfILE GetFILE", 0, 0},                  // no listed variant
      {"f.Delete", 4, 8},                         // rows 2 and 12
      {"f.delete", 2, 4},                         // row 2 only
      {"sh.RegWrite k, v", 2, 3},                 // rows 15 and 18 at the same place
      {"From From From From From", 4, 0},         // five times counts once
      {"x = \"InternetExplorer.Ap", 0, 0},        // cut by the end of the text
      {"x = \"InternetExplorer.App", 0, 8},       // ends exactly at the end
      {"FromFrom", 4, 0},
      {"r\\Main\\Start Page", 0, 6},
      {"mapiMAPIMapi", 2, 0},
      // Every variant of every row on its own, letter for letter.
      {" GETFILE ", 2, 1},
      {" .DELETE ", 2, 4},
      {" .CreateItem( ", 2, 0},
      {" .Subject= ", 4, 0}, {" .subject= ", 4, 0}, {" .SUBJECT= ", 4, 0},
      {" .Body= ", 4, 0}, {" .body= ", 4, 0}, {" .BODY= ", 4, 0},
      {" .Copy ", 4, 0}, {" .copy ", 4, 0}, {" .COPY ", 4, 0},
      {" GetNameSpace ", 3, 0},
      {" MAPI ", 2, 0}, {" mapi ", 2, 0},
      {" .Attachment ", 3, 0}, {" .attachment ", 3, 0},
      {" .Send ", 2, 0}, {" .SEND ", 2, 0}, {" .send ", 2, 0},
      {" .Move ", 2, 0},
      {" CreateFile ", 2, 0},
      {" Write ", 2, 0},
      {" FileSystemObject ", 2, 0},
      {" From ", 4, 0},
      {" ReadAll ", 2, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const ScriptScores scores = scorer_.ScoreScriptText(c.text);
    EXPECT_EQ(scores.email_worm_halves, c.email_worm_halves) << c.text;
    EXPECT_EQ(scores.vbs_malware_halves, c.vbs_malware_halves) << c.text;
    EXPECT_EQ(scores, ReferenceScore(c.text)) << c.text;
  }
}

TEST_P(ScriptScorerTest, EveryRuleFiringGivesTheHighestScores) {
  std::string text;
  for (std::string_view variant : AllVariants()) (text += variant) += ' ';
  const ScriptScores scores = scorer_.ScoreScriptText(text);
  EXPECT_EQ(scores.email_worm_halves, 46);
  EXPECT_EQ(scores.vbs_malware_halves, 27);
  EXPECT_EQ(scores.fired, kAllRulesFired);
}

TEST_P(ScriptScorerTest, KeywordAcrossEveryChunkBoundary) {
  constexpr std::size_t kStep = 32;
  for (std::string_view variant : AllVariants()) {
    for (std::size_t before = 1; before < variant.size(); ++before) {
      // The first read ends `before` bytes into the keyword.
      std::string text(kStep - before, 'x');
      text += variant;
      text += std::string(kStep, 'y');
      const ScriptScores expected = ReferenceScore(text);
      ASSERT_NE(expected.fired, 0u);
      StringReader reader(text, kStep);
      Result<ScriptScores> scores = scorer_.ScoreScriptText(reader);
      ASSERT_TRUE(scores.has_value());
      EXPECT_EQ(*scores, expected) << variant << " split after " << before;
    }
  }
}

TEST_P(ScriptScorerTest, KeywordsAtTheEndAndCutByTheEnd) {
  for (std::string_view variant : AllVariants()) {
    ExpectSameAsReference(std::string(40, ' ') + std::string(variant));
    ExpectSameAsReference(std::string(40, ' ') +
                          std::string(variant.substr(0, variant.size() - 1)));
    ExpectSameAsReference(variant);
  }
}

TEST_P(ScriptScorerTest, GeneratedTextsAgreeWithTheReference) {
  std::mt19937 random(20070101);
  const std::vector<std::string_view> variants = AllVariants();
  // Near misses: other letter cases, keywords cut short, keywords inside longer words.
  const std::vector<std::string_view> noise = {
      "Getfile",
      "GETfile",
      ".DELETe",
      ".Create",
      "Internet",
      "Explorer.App",
      "r\\Main\\",
      "Start Page",
      "Regwrite",
      "WRITE",
      "from",
      "FROM",
      "Fro",
      ".Sub",
      "=",
      ".",
      "\\",
      "\r\n",
      " ",
      "\xc0\xe1\xe2",
      std::string_view("\x00\x01", 2),
      "ReWrite",
      "OverWriteFrom",
      "GetFileSystemObject",
  };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int pieces = std::uniform_int_distribution<int>(0, 60)(random);
    for (int i = 0; i < pieces; ++i) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      if (kind < 2) {
        text += variants[random() % variants.size()];
      } else if (kind < 6) {
        text += noise[random() % noise.size()];
      } else if (kind < 7 && !text.empty()) {
        // Overlap: the next keyword starts inside what came before.
        std::string_view variant = variants[random() % variants.size()];
        text.resize(text.size() - std::min<std::size_t>(text.size(), random() % 4));
        text += variant;
      } else {
        const int letters = std::uniform_int_distribution<int>(1, 12)(random);
        for (int j = 0; j < letters; ++j) text += static_cast<char>(random() % 256);
      }
    }
    ExpectSameAsReference(text);
  }
}

TEST_P(ScriptScorerTest, StopsReadingOnceEveryRuleHasFired) {
  std::string text;
  for (std::string_view variant : AllVariants()) text += variant;
  text += std::string(std::size_t{4} << 20, 'z');
  StringReader reader(text, std::size_t{64} << 10);
  Result<ScriptScores> scores = scorer_.ScoreScriptText(reader);
  ASSERT_TRUE(scores.has_value());
  EXPECT_EQ(scores->fired, kAllRulesFired);
  EXPECT_LT(reader.offset(), std::size_t{1} << 20);
}

TEST_P(ScriptScorerTest, FailedReadIsAnErrorAndTheNextTextStartsClean) {
  FailingReader failing;
  Result<ScriptScores> scores = scorer_.ScoreScriptText(failing);
  ASSERT_FALSE(scores.has_value());
  EXPECT_EQ(scores.error().code, ErrorCode::kIo);
  // Nothing of the failed text carries over: neither its flags nor its carried bytes.
  StringReader reader("Fil", 64);
  EXPECT_EQ(scorer_.ScoreScriptText(reader).value(), ScriptScores{});
}

TEST_P(ScriptScorerTest, FlagsAreClearedForEveryText) {
  EXPECT_EQ(scorer_.ScoreScriptText("x.Delete").vbs_malware_halves, 8);
  EXPECT_EQ(scorer_.ScoreScriptText("y.Delete").vbs_malware_halves, 8);
  StringReader first("GetFile", 3);
  StringReader second("File", 3);
  EXPECT_EQ(scorer_.ScoreScriptText(first).value().email_worm_halves, 4);
  // "Get" carried from the previous text must not complete "GetFile" here.
  EXPECT_EQ(scorer_.ScoreScriptText(second).value(), ScriptScores{});
}

INSTANTIATE_TEST_SUITE_P(Searchers, ScriptScorerTest,
                         ::testing::Values(KeywordSearch::kFastest, KeywordSearch::kPlain),
                         [](const auto& info) {
                           return info.param == KeywordSearch::kPlain ? "Plain" : "Fastest";
                         });

TEST(ScriptScorerEngineTest, HyperscanServesWhereTheCpuAllowsIt) {
  // On the machines we build for Hyperscan is there and runs; the plain searcher is only a
  // fallback and must be asked for explicitly.
  EXPECT_FALSE(ScriptScorer(KeywordSearch::kPlain).uses_hyperscan());
#ifdef ORVINTA_HAVE_HYPERSCAN
  EXPECT_TRUE(ScriptScorer().uses_hyperscan());
#endif
}

}  // namespace
}  // namespace orvinta
