// Throughput of ScoreScriptText over a large script text, in memory and read in chunks,
// on Hyperscan and on the plain searcher.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "bench/script_text.h"
#include "scan/script_scorer.h"

namespace orvinta {
namespace {

// 16 << 20 bytes, 16 MiB of text.
constexpr std::size_t kTextSize = std::size_t{16} << 20;

const std::string& Text() {
  // Made once, on first call, with seed 7, so every benchmark and argument scores the same text.
  static const std::string text = bench::GenerateScriptText(kTextSize, 7);
  return text;
}

// Hands out the text in pieces no bigger than each buffer, advancing past what it copied; once the
// text is used up, Read returns 0.
class MemoryReader final : public FileReader {
 public:
  explicit MemoryReader(std::string_view text) : text_(text) {}
  Result<std::size_t> Read(std::span<char> buffer) override {
    const std::size_t n = std::min(buffer.size(), text_.size());
    std::memcpy(buffer.data(), text_.data(), n);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
};

KeywordSearch SearchOf(const benchmark::State& state) {
  // Arg 0 asks for kFastest, 1 for kPlain; the label shows which searcher the scorer reports it
  // got.
  return state.range(0) == 0 ? KeywordSearch::kFastest : KeywordSearch::kPlain;
}

void BM_ScoreTextInMemory(benchmark::State& state) {
  ScriptScorer scorer(SearchOf(state));
  state.SetLabel(scorer.uses_hyperscan() ? "hyperscan" : "plain");
  for (auto _ : state) benchmark::DoNotOptimize(scorer.ScoreScriptText(Text()));
  // Iterations times 16 MiB, so the report shows throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_ScoreTextInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScoreTextInChunks(benchmark::State& state) {
  ScriptScorer scorer(SearchOf(state));
  state.SetLabel(scorer.uses_hyperscan() ? "hyperscan" : "plain");
  for (auto _ : state) {
    // A fresh reader each iteration, since Read consumes its view of the text.
    MemoryReader reader(Text());
    benchmark::DoNotOptimize(scorer.ScoreScriptText(reader));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_ScoreTextInChunks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvinta

BENCHMARK_MAIN();
