// The ScriptSweep over an in-memory drive, and its verdict limits.
#include "scan/script_sweep.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/memory_file_system.h"
#include "recording_ui.h"
#include "scan/scan_run.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingUi;
using testing::Utf8;

// Suffix of a VBS_Malware prompt; it begins with a space, so each prompt the tests expect is the
// file's path followed directly by this text.
const std::string kVbs = " Эвристический анализатор: возможно VBS_Malware. Удалить?";
// Suffix of a Worm.Email prompt, built the same way as kVbs so the tests can compare path +
// suffix.
const std::string kWorm = " Эвристический анализатор: возможно Worm.Email. Удалить?";

// Rows 2 and 12: VbsMalwareScore 4, EmailWormScore 2.
constexpr std::string_view kVbsText = "f.Delete";
// EmailWormScore 7.5: rows 4, 5, 6 and 7.
constexpr std::string_view kSmallWormText = ".Subject= .Body= .Copy GetNameSpace";
// Both: VbsMalwareScore 4, EmailWormScore 8.
constexpr std::string_view kBothText = "f.Delete .Subject= .Body= .Copy";

// Gives a file of exactly `size` bytes by filling with trailing spaces (or cutting `text` when it
// is longer), so its size can change while its marker text stays put.
std::string Padded(std::string_view text, std::size_t size) {
  std::string padded(text);
  padded.resize(size, ' ');
  return padded;
}

// Scores are given in halves so that 7.5 is a whole number: {0, 6} means VbsMalwareScore 3. Traced
// through the rows: VBS_Malware needs 3 (2.5 gives nothing); Worm.Email comes at 8 at any size,
// and at 6.5 or 7.5 only below 380 bytes, while 6 never gives it. A file named exactly
// "pagefileconfig.vbs" and over 140000 bytes loses only its VBS_Malware verdict; another letter
// case or a further extension keeps it.
TEST(ScriptVerdictsTest, LimitsOfTheThreeVerdicts) {
  struct Case {
    int email_worm_halves;
    int vbs_malware_halves;
    std::u16string_view name;
    std::uint64_t size;
    std::vector<std::u16string_view> verdicts;
  };
  const std::u16string_view vbs = kVbsMalwareVerdict;
  const std::u16string_view worm = kWormEmailVerdict;
  // clang-format off
  const Case cases[] = {
      {0, 6, u"a.vbs", 100000, {vbs}},          // 3
      {0, 5, u"a.vbs", 10, {}},                 // 2.5
      {16, 0, u"a.vbs", 1u << 30, {worm}},      // 8 at any size
      {15, 0, u"a.vbs", 379, {worm}},           // 7.5, small
      {15, 0, u"a.vbs", 380, {}},               // 7.5, not small
      {12, 0, u"a.vbs", 0, {}},                 // 6
      {12, 0, u"a.vbs", 379, {}},
      {13, 0, u"a.vbs", 0, {worm}},             // 6.5
      {16, 6, u"a.vbs", 10, {vbs, worm}},
      {46, 27, u"a.vbs", 10, {vbs, worm}},
      {0, 6, u"pagefileconfig.vbs", 140000, {vbs}},
      {0, 6, u"pagefileconfig.vbs", 140001, {}},
      {0, 6, u"PageFileConfig.vbs", 140001, {vbs}},
      {0, 6, u"pagefileconfig.vbs.js", 140001, {vbs}},
      {16, 6, u"pagefileconfig.vbs", 140001, {worm}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The third score is left at zero so that only the two scores under test decide.
    const ScriptScores scores{c.email_worm_halves, c.vbs_malware_halves, 0};
    EXPECT_EQ(ScriptVerdicts(scores, c.name, c.size), c.verdicts)
        << "email " << c.email_worm_halves << "/2, vbs " << c.vbs_malware_halves << "/2, "
        << Utf8(c.name) << ", " << c.size << " bytes";
  }
}

// The profile name fills the three "Documents and Settings" paths. The two drive roots come last
// and keep their trailing backslash.
TEST(ScriptLocationsTest, NineLocationsWithTheProfile) {
  EXPECT_THAT(
      ScriptLocations(u"Owner"),
      ElementsAre(
          u"C:\\windows\\system32", u"C:\\windows\\system", u"C:\\windows\\temp", u"C:\\windows",
          u"C:\\Documents and Settings\\Owner\\Local Settings\\Temp",
          u"C:\\Documents and Settings\\Owner\\Local Settings\\Temporary Internet Files",
          u"C:\\Documents and Settings\\Owner\\Application Data\\Opera\\Opera\\profile\\cache4",
          u"C:\\", u"A:\\"));
}

// Each Sweep builds a fresh file system service from drive_, runs the script sweep for profile
// "Owner" and returns the counters. Prompts turns the recorded prompts into UTF-8 so they compare
// with the narrow k* texts.
class ScriptSweepTest : public ::testing::Test {
 protected:
  ScanCounters Sweep() {
    // The factory is called anew for each sweep, so the sweep sees the drive as the test has just
    // set it up.
    std::unique_ptr<FileSystemService> fs = drive_.Factory()();
    RunContext run(*fs, ui_);
    run.set_profile_name(u"Owner");
    RunScriptSweep(run);
    return run.counters();
  }

  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const std::u16string& prompt : ui_.prompts()) prompts.push_back(Utf8(prompt));
    return prompts;
  }

  MemoryDrive drive_;
  RecordingUi ui_;
};

// A file with both verdicts gives two prompts, VBS_Malware first. Only the first is marked as not
// the last one, and only the answer to the second decides deletion: yes-then-no keeps the file,
// and no-then-yes deletes it.
TEST_F(ScriptSweepTest, TwoPromptsAndTheLastAnswerDecides) {
  struct Case {
    bool first;
    bool second;
    bool deleted;
  };
  for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
    // The fixture members live across loop iterations, so both are reset here; otherwise the
    // second case would see the first case's prompts and answers.
    drive_ = MemoryDrive();
    ui_ = RecordingUi();
    drive_.AddFile(u"C:\\windows\\temp\\love.vbs", std::string(kBothText));
    ui_.answers = {c.first, c.second};
    const ScanCounters counters = Sweep();
    SCOPED_TRACE(std::string(c.first ? "yes" : "no") + " then " + (c.second ? "yes" : "no"));
    EXPECT_THAT(Prompts(), ElementsAre("C:\\windows\\temp\\love.vbs" + kVbs,
                                       "C:\\windows\\temp\\love.vbs" + kWorm));
    EXPECT_EQ(ui_.not_last(), std::vector<std::size_t>{0});
    // Each verdict counts as suspicious, so one file counts twice here, while checked counts the
    // file once.
    EXPECT_EQ(counters.suspicious, 2u);
    EXPECT_EQ(counters.checked, 1u);
    EXPECT_EQ(counters.found, 0u);
    EXPECT_EQ(counters.deleted, c.deleted ? 1u : 0u);
    EXPECT_EQ(drive_.Contains(u"C:\\windows\\temp\\love.vbs"), !c.deleted);
  }
}

// The two files differ only in size, 379 against 380 bytes, so only the smaller one prompts. This
// shows the size comes from the file on the drive and not from its text.
TEST_F(ScriptSweepTest, SecondMailWormVerdictTakesTheSizeFromTheFile) {
  drive_.AddFile(u"C:\\windows\\a.vbs", Padded(kSmallWormText, 379))
      .AddFile(u"C:\\windows\\b.vbs", Padded(kSmallWormText, 380));
  const ScanCounters counters = Sweep();
  EXPECT_THAT(Prompts(), ElementsAre("C:\\windows\\a.vbs" + kWorm));
  EXPECT_EQ(counters.checked, 2u);
  EXPECT_EQ(counters.suspicious, 1u);
}

// The system32 copy is 140001 bytes and is excluded. The system copy at 140000 is not over the
// limit, so it prompts. The upper-case name in temp is not matched by the exclusion, so it prompts
// too.
TEST_F(ScriptSweepTest, PagefileConfigExclusion) {
  drive_.AddFile(u"C:\\windows\\system32\\pagefileconfig.vbs", Padded(kVbsText, 140001))
      .AddFile(u"C:\\windows\\system\\pagefileconfig.vbs", Padded(kVbsText, 140000))
      .AddFile(u"C:\\windows\\temp\\PAGEFILECONFIG.VBS", Padded(kVbsText, 140001));
  Sweep();
  EXPECT_THAT(Prompts(), ElementsAre("C:\\windows\\system\\pagefileconfig.vbs" + kVbs,
                                     "C:\\windows\\temp\\PAGEFILECONFIG.VBS" + kVbs));
}

// Prompts follow the order of ScriptLocations, not the order the files were added. For the root
// folders "C:\" and "A:\", the separator is appended after the folder's own trailing backslash, so
// the shown path has two.
TEST_F(ScriptSweepTest, DriveRootsGiveTwoBackslashesAndLocationsComeInOrder) {
  drive_.AddFile(u"A:\\boot.js", std::string(kVbsText))
      .AddFile(u"C:\\x.vbs", std::string(kVbsText))
      .AddFile(u"C:\\Documents and Settings\\Owner\\Local Settings\\Temp\\t.vbs",
               std::string(kVbsText))
      .AddFile(u"C:\\windows\\system32\\s.js", std::string(kVbsText));
  // Answers are taken one per prompt in order, so only the last two files, x.vbs and boot.js, are
  // deleted.
  ui_.answers = {false, false, true, true};
  const ScanCounters counters = Sweep();
  EXPECT_THAT(Prompts(),
              ElementsAre("C:\\windows\\system32\\s.js" + kVbs,
                          "C:\\Documents and Settings\\Owner\\Local Settings\\Temp\\t.vbs" + kVbs,
                          "C:\\\\x.vbs" + kVbs, "A:\\\\boot.js" + kVbs));
  // The doubled backslash still names the file: a Yes deletes it.
  EXPECT_FALSE(drive_.Contains(u"C:\\x.vbs"));
  EXPECT_FALSE(drive_.Contains(u"A:\\boot.js"));
  EXPECT_EQ(counters.deleted, 2u);
}

// notes.txt has no script extension. C:\windows\sub is not a location, so deep.vbs is never
// reached. That leaves three checked: quiet.vbs, empty.js and LOUD.VBS. The upper-case extension
// still counts, and the empty and harmless files get no verdict.
TEST_F(ScriptSweepTest, OnlyScriptFilesDirectlyInALocationAreChecked) {
  drive_.AddFile(u"C:\\windows\\notes.txt", std::string(kVbsText))
      .AddFile(u"C:\\windows\\sub\\deep.vbs", std::string(kVbsText))
      .AddFile(u"C:\\windows\\quiet.vbs", "WScript.Echo 1")
      .AddFile(u"C:\\windows\\empty.js", "")
      .AddFile(u"C:\\windows\\LOUD.VBS", std::string(kVbsText));
  const ScanCounters counters = Sweep();
  EXPECT_THAT(Prompts(), ElementsAre("C:\\windows\\LOUD.VBS" + kVbs));
  EXPECT_EQ(counters.checked, 3u);
  EXPECT_EQ(counters.suspicious, 1u);
  EXPECT_EQ(counters.deleted, 0u);
}

// If the flags of one file carried over to the next, two.vbs would score differently from one.vbs.
TEST_F(ScriptSweepTest, EveryFileIsScoredWithItsOwnFlags) {
  // A second copy of the same worm scores as high as the first.
  drive_.AddFile(u"C:\\windows\\one.vbs", std::string(kVbsText))
      .AddFile(u"C:\\windows\\two.vbs", std::string(kVbsText));
  Sweep();
  EXPECT_THAT(Prompts(), ElementsAre("C:\\windows\\one.vbs" + kVbs, "C:\\windows\\two.vbs" + kVbs));
}

// A refused read and a file gone after listing still count as checked, but they give no prompt.
// The one Yes therefore goes to c.vbs, and a.vbs stays on the drive.
TEST_F(ScriptSweepTest, UnreadableFilesAreCheckedWithoutAVerdict) {
  drive_.AddFile(u"C:\\windows\\a.vbs", std::string(kVbsText))
      .AddFile(u"C:\\windows\\b.vbs", std::string(kVbsText))
      .AddFile(u"C:\\windows\\c.vbs", std::string(kVbsText))
      .RefuseRead(u"C:\\windows\\a.vbs")
      .VanishAfterListing(u"C:\\windows\\b.vbs");
  ui_.answers = {true};
  const ScanCounters counters = Sweep();
  EXPECT_THAT(Prompts(), ElementsAre("C:\\windows\\c.vbs" + kVbs));
  EXPECT_EQ(counters.checked, 3u);
  EXPECT_TRUE(drive_.Contains(u"C:\\windows\\a.vbs"));
  EXPECT_FALSE(drive_.Contains(u"C:\\windows\\c.vbs"));
}

// An empty location and a non-script file leave the UI log empty and every counter at zero.
TEST_F(ScriptSweepTest, NoLocationsNoScriptsNoCounts) {
  drive_.AddFolder(u"C:\\windows\\temp").AddFile(u"C:\\windows\\win.ini", "[windows]");
  const ScanCounters counters = Sweep();
  EXPECT_THAT(ui_.log(), IsEmpty());
  EXPECT_EQ(counters.checked + counters.suspicious + counters.deleted, 0u);
}

// The whole scan over one drive. Only ask and tell lines are kept, so that their order shows the
// passes: known file, known folder, script sweep, database record, then the final information. The
// database record "C:\x.vbs#Sample.Threat.A#0##" has minSize 0, so it matches x.vbs whatever its
// size. help.hta is reported in a different letter case than it was added with.
TEST(ScanRunPassesTest, KnownFoldersThenScriptsThenDatabaseAfterTheFolderSweeps) {
  MemoryDrive drive;
  drive.AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x'))
      .AddFolder(u"C:\\Program Files\\ISTsvc")
      .AddFile(u"C:\\x.vbs", std::string(kVbsText))
      .AddFile(texts::kBd1Path, "C:\\x.vbs#Sample.Threat.A#0##");
  RecordingUi ui;
  RunScan(drive.Factory(), ui, CodePage::Open(kDefaultCodePage).value());
  std::vector<std::string> dialogs;
  for (const std::string& line : ui.log()) {
    if (line.starts_with("ask ") || line.starts_with("tell ")) dialogs.push_back(line);
  }
  EXPECT_THAT(dialogs,
              ElementsAre(::testing::StartsWith("ask found: C:\\Windows\\System32\\help.hta"),
                          ::testing::StartsWith("ask found: C:\\Program Files\\ISTsvc -"),
                          ::testing::StartsWith("ask suspicious: C:\\\\x.vbs "),
                          ::testing::StartsWith("ask found: C:\\x.vbs "),
                          ::testing::StartsWith("tell information: ")));
}

}  // namespace
}  // namespace orvinta
