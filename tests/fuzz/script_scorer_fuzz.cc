// The script scorer on any text: Hyperscan and the plain searcher give the scores a plain
// search for every keyword gives, on the text held whole and read in pieces of any size
// (keywords split between reads, texts longer than the scorer's own chunk); a read that
// fails gives the failure, and the next text is scored afresh. The two scorers live for the
// whole run, as one lives for a whole sweep.
//
// Input: the piece sizes and where reading fails, then the text as a list of tokens:
// keywords, parts of keywords, any bytes, and runs of filler (one may end near a boundary
// of the scorer's chunk).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scan/script_scorer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/piece_source.h"

namespace {

using orvinta::KeywordSearch;
using orvinta::kScriptKeywordTable;
using orvinta::ScriptScorer;
using orvinta::ScriptScores;
using orvinta::fuzz::PieceSource;

// Bytes the scorer reads at once, so that a run of filler can end a keyword on a boundary.
constexpr std::size_t kScorerChunk = std::size_t{256} << 10;

ScriptScorer& Fastest() {
  static ScriptScorer scorer(KeywordSearch::kFastest);
  return scorer;
}

ScriptScorer& Plain() {
  static ScriptScorer scorer(KeywordSearch::kPlain);
  return scorer;
}

std::vector<std::string_view> AllVariants() {
  std::vector<std::string_view> variants;
  for (const orvinta::ScriptKeywordRule& rule : kScriptKeywordTable)
    for (std::string_view variant : rule.variants)
      if (!variant.empty()) variants.push_back(variant);
  return variants;
}

// A rule fires when any of its variants occurs anywhere in the text.
ScriptScores Expected(std::string_view text) {
  ScriptScores scores;
  for (std::size_t row = 0; row < std::size(kScriptKeywordTable); ++row) {
    const orvinta::ScriptKeywordRule& rule = kScriptKeywordTable[row];
    for (std::string_view variant : rule.variants) {
      if (variant.empty() ||
          ::memmem(text.data(), text.size(), variant.data(), variant.size()) == nullptr)
        continue;
      scores.fired |= orvinta::OnceFlags{1} << row;
      scores.email_worm_halves += rule.email_worm_halves;
      scores.vbs_malware_halves += rule.vbs_malware_halves;
      break;
    }
  }
  return scores;
}

std::string TakeText(FuzzedDataProvider& input) {
  static const std::vector<std::string_view> variants = AllVariants();
  std::string text;
  bool long_run = false;
  while (input.remaining_bytes() > 0 && text.size() < 2 * kScorerChunk) {
    const std::string_view variant =
        variants[input.ConsumeIntegralInRange<std::size_t>(0, variants.size() - 1)];
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        text += variant;
        break;
      case 1: {  // a part of a keyword: its start, its end or its middle
        const std::size_t from = input.ConsumeIntegralInRange<std::size_t>(0, variant.size());
        text += variant.substr(from, input.ConsumeIntegralInRange<std::size_t>(0, variant.size()));
        break;
      }
      case 2:
        text += input.ConsumeRandomLengthString(24);
        break;
      default: {
        // Filler, once up to a little short of or past a chunk boundary.
        std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 64);
        if (!long_run && input.ConsumeBool()) {
          long_run = true;
          const std::size_t to_boundary = kScorerChunk - text.size() % kScorerChunk;
          length += to_boundary - std::min<std::size_t>(to_boundary, 24);
        }
        text.append(length, input.ConsumeBool() ? ' ' : 'x');
        break;
      }
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!Fastest().uses_hyperscan())
    std::fputs("script_scorer_fuzz: Hyperscan cannot serve here; only the plain searcher runs\n",
               stderr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> pieces(input.ConsumeIntegralInRange(0, 6));
  for (std::size_t& piece : pieces) piece = input.ConsumeIntegralInRange<std::size_t>(0, 40);
  const std::size_t fail_at = input.ConsumeIntegral<std::uint16_t>();
  const std::string text = TakeText(input);
  const ScriptScores expected = Expected(text);

  for (ScriptScorer* scorer : {&Fastest(), &Plain()}) {
    PieceSource whole(text, {});
    const orvinta::Result<ScriptScores> read_whole = scorer->ScoreScriptText(whole);
    FUZZ_CHECK(read_whole && *read_whole == expected);
    // A text past a chunk is only read whole by the plain searcher: it is slow when
    // instrumented, and pieces cut a short text as finely.
    if (scorer == &Plain() && text.size() > kScorerChunk / 2) continue;
    FUZZ_CHECK(scorer->ScoreScriptText(text) == expected);
    PieceSource in_pieces(text, pieces);
    const orvinta::Result<ScriptScores> read_in_pieces = scorer->ScoreScriptText(in_pieces);
    FUZZ_CHECK(read_in_pieces && *read_in_pieces == expected);
    // Reads of one size, up to the longest keyword: every keyword split every way.
    if (text.size() <= 1024) {
      for (std::size_t piece = 1; piece <= orvinta::kLongestScriptKeyword; ++piece) {
        const std::size_t one_size[] = {piece};
        PieceSource even(text, one_size);
        const orvinta::Result<ScriptScores> read_even = scorer->ScoreScriptText(even);
        FUZZ_CHECK(read_even && *read_even == expected);
      }
    }

    // Reading that fails is a failure, unless every rule had fired before it and reading
    // had stopped; the next text starts clean.
    if (fail_at < text.size()) {
      PieceSource failing(text, pieces, fail_at);
      const orvinta::Result<ScriptScores> cut = scorer->ScoreScriptText(failing);
      FUZZ_CHECK(!cut || (cut->fired == orvinta::kAllRulesFired && *cut == expected));
      PieceSource again(text, pieces);
      const orvinta::Result<ScriptScores> read_again = scorer->ScoreScriptText(again);
      FUZZ_CHECK(read_again && *read_again == expected);
    }
  }
  return 0;
}
