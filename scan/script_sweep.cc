#include "scan/script_sweep.h"

#include "scan/texts.h"

namespace orvinta {
namespace {

// Score limits in half-points.
constexpr int kVbsMalwareLeast = 6;  // 3
constexpr int kWormEmailLeast = 16;  // 8
constexpr int kSmallWormAbove = 12;  // more than 6
constexpr int kSmallWormMost = 15;   // up to 7.5
constexpr std::uint64_t kSmallWormBelowSize = 380;

// The scores of one file's text. The reader is closed on return, before any deletion.
Result<ScriptScores> ScoreFile(FileSystemService& fs, ScriptScorer& scorer,
                               const FileObject& file) {
  Result<std::unique_ptr<FileReader>> reader = fs.OpenRead(file);
  if (!reader) return std::unexpected(std::move(reader.error()));
  return scorer.ScoreScriptText(**reader);
}

// One listed file through the file procedure. A file gone since the listing, locked or
// unreadable is checked but gets no verdict; one that is there but cannot be read is named
// among the places not checked.
void SweepFile(RunContext& run, ScriptScorer& scorer, FileRecord& record) {
  if (!record.file) return;
  FileObject& file = *record.file;
  Result<ScriptScores> scores = ScoreFile(run.fs(), scorer, file);
  if (!scores) {
    const ErrorCode code = scores.error().code;
    if (code != ErrorCode::kNotFound && code != ErrorCode::kNotAFile)
      run.CannotCheck(record.path, scores.error());
    return;
  }

  const std::vector<std::u16string_view> verdicts =
      ScriptVerdicts(*scores, record.listing_name, file.size);
  if (!verdicts.empty()) run.fs().Pin(file);
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    std::u16string text(record.path);
    text += verdicts[i];
    text += texts::kDeleteQuestion;
    // The verdict follows the path after a space of its own; the threat is the rest.
    run.Prompt(PromptKind::kSuspicious, text,
               verdicts[i].substr(verdicts[i].find_first_not_of(u' ')), record.path,
               i + 1 == verdicts.size());
  }
  run.DecideDeletion(file);
}

}  // namespace

std::array<std::u16string, 9> ScriptLocations(std::u16string_view profile_name) {
  std::u16string profile(texts::kProfilesPrefix);
  profile += profile_name;
  return {
      u"C:\\windows\\system32",
      u"C:\\windows\\system",
      u"C:\\windows\\temp",
      u"C:\\windows",
      profile + u"\\Local Settings\\Temp",
      profile + u"\\Local Settings\\Temporary Internet Files",
      profile + u"\\Application Data\\Opera\\Opera\\profile\\cache4",
      u"C:\\",
      u"A:\\",
  };
}

std::vector<std::u16string_view> ScriptVerdicts(const ScriptScores& scores,
                                                std::u16string_view listing_name,
                                                std::uint64_t size) {
  const bool excluded = listing_name == kPagefileConfig && size > kPagefileConfigLargestSize;
  std::vector<std::u16string_view> verdicts;
  if (scores.vbs_malware_halves >= kVbsMalwareLeast && !excluded) {
    verdicts.push_back(kVbsMalwareVerdict);
  }
  if (scores.email_worm_halves >= kWormEmailLeast) verdicts.push_back(kWormEmailVerdict);
  if (scores.email_worm_halves > kSmallWormAbove && scores.email_worm_halves <= kSmallWormMost &&
      size < kSmallWormBelowSize) {
    verdicts.push_back(kWormEmailVerdict);
  }
  return verdicts;
}

void RunScriptSweep(RunContext& run) {
  ScriptScorer scorer;
  for (const std::u16string& location : ScriptLocations(run.profile_name())) {
    if (!run.FolderToCheck(location)) continue;
    Result<std::vector<std::u16string>> names = run.fs().ListFiles(location, kScriptPattern);
    if (!names) {
      run.CannotCheck(location, names.error());
      continue;
    }
    const std::u16string prefix = location + u'\\';
    for (const std::u16string& name : *names) {
      FileRecord record = run.TakeListedFile(prefix, name);
      SweepFile(run, scorer, record);
    }
  }
}

}  // namespace orvinta
