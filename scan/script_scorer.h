// ScoreScriptText: the EmailWormScore and VbsMalwareScore of one script text.
//
// A rule of the ScriptKeywordTable adds its points when one of its variants occurs anywhere
// in the text, once per file however often it occurs, so scoring is a multi-literal search
// over the bytes (the keywords are ASCII and script texts are single-byte, so a byte is a
// character). A file is read in fixed-size chunks and reading stops as soon as every rule has
// fired, so scoring costs the same small memory whatever the size of the file.
//
// The search runs on Hyperscan where the library was built in and the CPU supports it, and
// on a plain searcher of our own otherwise; both give the same scores.
#pragma once

#include <memory>
#include <string_view>

#include "platform/error.h"
#include "platform/file_system.h"
#include "scan/script_keywords.h"

namespace orvinta {

// The two scores of one text, in half-points, and the OnceFlags of the rules that fired.
struct ScriptScores {
  int email_worm_halves = 0;
  int vbs_malware_halves = 0;
  OnceFlags fired = 0;
  friend bool operator==(const ScriptScores&, const ScriptScores&) = default;
};

// The scores that the fired rules give.
ScriptScores ScoresOfFiredRules(OnceFlags fired);

enum class KeywordSearch {
  kFastest,  // Hyperscan when available, else the plain searcher
  kPlain,    // the plain searcher only
};

// Scores script texts one after the other. Holds its search state and its read buffer, made
// once; make one per sweep. Every text starts with all OnceFlags clear and both scores at 0.
class ScriptScorer {
 public:
  explicit ScriptScorer(KeywordSearch search = KeywordSearch::kFastest);
  ~ScriptScorer();
  ScriptScorer(const ScriptScorer&) = delete;
  ScriptScorer& operator=(const ScriptScorer&) = delete;

  // Scores the text that `reader` gives, chunk by chunk; fails when a read fails.
  Result<ScriptScores> ScoreScriptText(FileReader& reader);
  // Scores a text held in memory.
  ScriptScores ScoreScriptText(std::string_view text);

  // True when the search runs on Hyperscan.
  bool uses_hyperscan() const;

 private:
  class Matcher;
  class PlainMatcher;
  class HyperscanMatcher;
  std::unique_ptr<Matcher> matcher_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace orvinta
