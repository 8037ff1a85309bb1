#include "scan/script_scorer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#ifdef ORVINTA_HAVE_HYPERSCAN
#include <hs.h>
#endif

namespace orvinta {
namespace {

// Bytes kept from the end of one chunk in front of the next: a keyword that starts there
// and ends in the next chunk is then seen whole.
constexpr std::size_t kCarry = kLongestScriptKeyword - 1;
// Large enough that the per-read costs vanish, small enough to stay in cache.
constexpr std::size_t kChunk = std::size_t{256} << 10;

constexpr OnceFlags RuleBit(std::size_t row_index) { return OnceFlags{1} << row_index; }

}  // namespace

ScriptScores ScoresOfFiredRules(OnceFlags fired) {
  ScriptScores scores;
  scores.fired = fired;
  for (std::size_t i = 0; i < kScriptKeywordRuleCount; ++i) {
    if ((fired & RuleBit(i)) == 0) continue;
    scores.email_worm_halves += kScriptKeywordTable[i].email_worm_halves;
    scores.vbs_malware_halves += kScriptKeywordTable[i].vbs_malware_halves;
  }
  return scores;
}

// Finds which rules fire in a text given in pieces, one text at a time.
class ScriptScorer::Matcher {
 public:
  virtual ~Matcher() = default;
  // A new text starts.
  virtual void Begin() = 0;
  // Searches the next piece of the text; `carried` bytes at its front repeat the end of the
  // previous piece. Adds the rules that fire to `fired`. Answers false when the search
  // failed; the piece must then be searched again another way.
  virtual bool Search(std::string_view piece, std::size_t carried, OnceFlags& fired) = 0;
  // The text has ended.
  virtual bool End(OnceFlags& fired) = 0;
  virtual bool hyperscan() const = 0;
};

// A searcher of our own: every byte looks up which keywords start with it, and only those are
// compared. Overlaps and keywords inside longer words are found because every position is a
// candidate start.
class ScriptScorer::PlainMatcher final : public Matcher {
 public:
  PlainMatcher() {
    for (std::size_t row = 0; row < kScriptKeywordRuleCount; ++row) {
      for (std::string_view variant : kScriptKeywordTable[row].variants) {
        if (variant.empty()) continue;
        auto same = std::ranges::find(literals_, variant, &Literal::text);
        if (same == literals_.end()) {
          literals_.push_back({variant, 0});
          same = literals_.end() - 1;
        }
        same->rules |= RuleBit(row);
      }
    }
    for (std::size_t i = 0; i < literals_.size(); ++i) {
      starting_with_[static_cast<unsigned char>(literals_[i].text[0])] |= std::uint64_t{1} << i;
    }
  }

  void Begin() override {}

  bool Search(std::string_view piece, std::size_t, OnceFlags& fired) override {
    std::uint64_t live = Live(fired);
    const std::size_t size = piece.size();
    const char* data = piece.data();
    for (std::size_t pos = 0; pos < size && live != 0; ++pos) {
      std::uint64_t candidates = starting_with_[static_cast<unsigned char>(data[pos])] & live;
      while (candidates != 0) {
        const Literal& literal = literals_[std::countr_zero(candidates)];
        candidates &= candidates - 1;
        if (size - pos >= literal.text.size() &&
            std::memcmp(data + pos, literal.text.data(), literal.text.size()) == 0) {
          fired |= literal.rules;
          live = Live(fired);
          candidates &= live;
        }
      }
    }
    return true;
  }

  bool End(OnceFlags&) override { return true; }
  bool hyperscan() const override { return false; }

 private:
  struct Literal {
    std::string_view text;
    OnceFlags rules;  // the rows that list this text as a variant
  };

  // The literals that can still add a rule.
  std::uint64_t Live(OnceFlags fired) const {
    std::uint64_t live = 0;
    for (std::size_t i = 0; i < literals_.size(); ++i) {
      if ((literals_[i].rules & ~fired) != 0) live |= std::uint64_t{1} << i;
    }
    return live;
  }

  std::vector<Literal> literals_;
  std::array<std::uint64_t, 256> starting_with_{};
};

#ifdef ORVINTA_HAVE_HYPERSCAN

namespace {

// Compiles the keyword table once per process; null when this CPU cannot run Hyperscan or
// the compile failed. Every variant is its own literal with its row as id; single-match
// reports each row at most once per text, just as its OnceFlag does.
const hs_database_t* KeywordDatabase() {
  static const std::unique_ptr<hs_database_t, hs_error_t (*)(hs_database_t*)> database(
      []() -> hs_database_t* {
        if (hs_valid_platform() != HS_SUCCESS) return nullptr;
        std::vector<const char*> texts;
        std::vector<std::size_t> lengths;
        std::vector<unsigned> flags;
        std::vector<unsigned> ids;
        for (std::size_t row = 0; row < kScriptKeywordRuleCount; ++row) {
          for (std::string_view variant : kScriptKeywordTable[row].variants) {
            if (variant.empty()) continue;
            texts.push_back(variant.data());
            lengths.push_back(variant.size());
            flags.push_back(HS_FLAG_SINGLEMATCH);
            ids.push_back(static_cast<unsigned>(row));
          }
        }
        hs_database_t* compiled = nullptr;
        hs_compile_error_t* error = nullptr;
        if (hs_compile_lit_multi(texts.data(), flags.data(), ids.data(), lengths.data(),
                                 static_cast<unsigned>(texts.size()), HS_MODE_STREAM, nullptr,
                                 &compiled, &error) != HS_SUCCESS) {
          hs_free_compile_error(error);
          return nullptr;
        }
        return compiled;
      }(),
      hs_free_database);
  return database.get();
}

int OnKeyword(unsigned int id, unsigned long long, unsigned long long, unsigned int,
              void* context) {
  OnceFlags& fired = *static_cast<OnceFlags*>(context);
  fired |= RuleBit(id);
  // Once every rule has fired nothing can change the scores: stop the scan.
  return fired == kAllRulesFired ? 1 : 0;
}

}  // namespace

// Hyperscan in streaming mode: the stream keeps its own state between pieces, so the
// carried bytes are skipped.
class ScriptScorer::HyperscanMatcher final : public Matcher {
 public:
  // Null when Hyperscan cannot serve on this machine.
  static std::unique_ptr<HyperscanMatcher> Make() {
    const hs_database_t* database = KeywordDatabase();
    if (database == nullptr) return nullptr;
    auto matcher = std::unique_ptr<HyperscanMatcher>(new HyperscanMatcher);
    if (hs_alloc_scratch(database, &matcher->scratch_) != HS_SUCCESS) return nullptr;
    if (hs_open_stream(database, 0, &matcher->stream_) != HS_SUCCESS) return nullptr;
    return matcher;
  }

  ~HyperscanMatcher() override {
    if (stream_ != nullptr) hs_close_stream(stream_, nullptr, nullptr, nullptr);
    if (scratch_ != nullptr) hs_free_scratch(scratch_);
  }

  void Begin() override { hs_reset_stream(stream_, 0, nullptr, nullptr, nullptr); }

  bool Search(std::string_view piece, std::size_t carried, OnceFlags& fired) override {
    piece.remove_prefix(carried);
    // Hyperscan takes at most 4 GiB per call; a text held in memory may be longer.
    constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
    while (!piece.empty() && fired != kAllRulesFired) {
      const std::string_view part = piece.substr(0, kMostPerCall);
      piece.remove_prefix(part.size());
      const hs_error_t result =
          hs_scan_stream(stream_, part.data(), static_cast<unsigned int>(part.size()), 0, scratch_,
                         OnKeyword, &fired);
      if (result != HS_SUCCESS && result != HS_SCAN_TERMINATED) return false;
    }
    return true;
  }

  bool End(OnceFlags& fired) override {
    if (fired == kAllRulesFired) return true;
    hs_error_t result = hs_reset_stream(stream_, 0, scratch_, OnKeyword, &fired);
    return result == HS_SUCCESS || result == HS_SCAN_TERMINATED;
  }

  bool hyperscan() const override { return true; }

 private:
  HyperscanMatcher() = default;
  hs_scratch_t* scratch_ = nullptr;
  hs_stream_t* stream_ = nullptr;
};

#endif  // ORVINTA_HAVE_HYPERSCAN

ScriptScorer::ScriptScorer(KeywordSearch search) : buffer_(new char[kCarry + kChunk]) {
#ifdef ORVINTA_HAVE_HYPERSCAN
  if (search == KeywordSearch::kFastest) matcher_ = HyperscanMatcher::Make();
#else
  (void)search;
#endif
  if (matcher_ == nullptr) matcher_ = std::make_unique<PlainMatcher>();
}

ScriptScorer::~ScriptScorer() = default;

bool ScriptScorer::uses_hyperscan() const { return matcher_->hyperscan(); }

Result<ScriptScores> ScriptScorer::ScoreScriptText(FileReader& reader) {
  OnceFlags fired = 0;
  matcher_->Begin();
  // The chunk is read behind room for the carried bytes, so that carry and chunk lie
  // together without copying the chunk.
  char* const chunk = buffer_.get() + kCarry;
  std::size_t carried = 0;
  while (fired != kAllRulesFired) {
    Result<std::size_t> read = reader.Read(std::span<char>(chunk, kChunk));
    if (!read) return std::unexpected(std::move(read.error()));
    if (*read == 0) break;
    std::string_view piece(chunk - carried, carried + *read);
    if (!matcher_->Search(piece, carried, fired)) {
      // A failing library search gives way to the plain searcher for good; the carried bytes
      // let it see a keyword that began in the previous chunk.
      matcher_ = std::make_unique<PlainMatcher>();
      matcher_->Search(piece, carried, fired);
    }
    const std::size_t keep = std::min(kCarry, piece.size());
    std::memmove(chunk - keep, piece.data() + piece.size() - keep, keep);
    carried = keep;
  }
  if (!matcher_->End(fired)) matcher_ = std::make_unique<PlainMatcher>();
  return ScoresOfFiredRules(fired);
}

ScriptScores ScriptScorer::ScoreScriptText(std::string_view text) {
  OnceFlags fired = 0;
  matcher_->Begin();
  if (!matcher_->Search(text, 0, fired)) {
    matcher_ = std::make_unique<PlainMatcher>();
    matcher_->Search(text, 0, fired);
  }
  if (!matcher_->End(fired)) matcher_ = std::make_unique<PlainMatcher>();
  return ScoresOfFiredRules(fired);
}

}  // namespace orvinta
