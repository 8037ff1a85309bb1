#include "scan/folder_sweep.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"
#include "recording_ui.h"
#include "scan/name_heuristics.h"
#include "scan/run_context.h"

namespace orvinta {
namespace {

using testing::RecordingUi;
using testing::Utf8;

constexpr std::u16string_view kSystem32 = u"C:\\windows\\system32\\";

// One sweep over a memory drive, with the answers of the test.
class FolderSweepTest : public ::testing::Test {
 protected:
  void Run(Sweep sweep, std::deque<bool> answers = {}) {
    ui.answers = std::move(answers);
    std::unique_ptr<FileSystemService> fs = drive.Factory()();
    RunContext run(*fs, ui);
    RunFolderSweep(run, PathsOf(sweep));
    counters = run.counters();
  }

  // The log lines that start with `head` ("ask", "delete", "tell", "checked").
  std::vector<std::string> Lines(std::string_view head) const {
    std::vector<std::string> lines;
    for (const std::string& line : ui.log()) {
      if (line.starts_with(head)) lines.push_back(line);
    }
    return lines;
  }

  static std::u16string In32(std::u16string_view name) {
    return std::u16string(kSystem32) + std::u16string(name);
  }

  MemoryDrive drive;
  RecordingUi ui;
  ScanCounters counters;
};

// "qvxgametq.exe" over 11000 bytes gets two found prompts and no heuristic one.
constexpr std::u16string_view kTwoPrompts = u"qvxgametq.exe";

TEST_F(FolderSweepTest, LastAnswerOfAFileDecides) {
  struct {
    const char* what;
    std::deque<bool> answers;
    bool kept;
    // clang-format off
  } const cases[] = {
      {"Yes then No keeps", {true, false}, true},
      {"No then Yes deletes", {false, true}, false},
      {"No then No keeps", {false, false}, true},
      {"Yes then Yes deletes", {true, true}, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drive = MemoryDrive();
    ui = RecordingUi();
    drive.AddFile(In32(kTwoPrompts), std::string(11001, 'x'));
    Run(Sweep::kSystem32, c.answers);
    EXPECT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.not_last(), std::vector<std::size_t>{0});  // announced before it was asked
    EXPECT_EQ(counters.found, 2u);
    EXPECT_EQ(drive.Contains(In32(kTwoPrompts)), c.kept);
    EXPECT_EQ(counters.deleted, c.kept ? 0u : 1u);
    // The refresh after the file already shows the grown deleted count.
    EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), c.kept ? "0" : "1");
  }
}

TEST_F(FolderSweepTest, FileWithoutPromptIsNeverDeleted) {
  // The first file is deleted after a Yes; the clean file after it keeps no answer.
  drive.AddFile(In32(u"a_up.exe")).AddFile(In32(u"b.txt"));
  Run(Sweep::kSystem32, {true, true});
  EXPECT_FALSE(drive.Contains(In32(u"a_up.exe")));
  EXPECT_TRUE(drive.Contains(In32(u"b.txt")));
  EXPECT_EQ(ui.prompts().size(), 1u);
  EXPECT_EQ(counters.checked, 2u);
  EXPECT_EQ(counters.deleted, 1u);
}

TEST_F(FolderSweepTest, EveryFileRefreshesTheFiguresInOneOrder) {
  drive.AddFile(In32(u"a_up.exe")).AddFile(In32(u"b.txt"));
  Run(Sweep::kSystem32, {false});
  std::vector<std::string> figures;
  for (const std::string& line : ui.log()) {
    if (!line.starts_with("ask")) figures.push_back(line);
  }
  EXPECT_EQ(figures,
            (std::vector<std::string>{"suspicious: 0", "checked: 1", "deleted: 0", "found: 1",
                                      "suspicious: 0", "checked: 2", "deleted: 0", "found: 1"}));
}

TEST_F(FolderSweepTest, SignaturePromptsComeBeforeHeuristicOnes) {
  // A signature (q...q.exe), then a heuristic (a dot eighth from the end); a file of one
  // prompt after it.
  drive.AddFile(In32(u"qabc.doq.exe")).AddFile(In32(u"z_up.exe"));
  Run(Sweep::kSystem32);
  const std::vector<std::string> asks = Lines("ask");
  ASSERT_EQ(asks.size(), 3u);
  EXPECT_TRUE(asks[0].starts_with("ask found: C:\\Windows\\System32\\qabc.doq.exe  "));
  EXPECT_TRUE(asks[1].starts_with("ask suspicious: C:\\Windows\\System32\\qabc.doq.exe   "));
  EXPECT_EQ(ui.not_last(), std::vector<std::size_t>{0});
  EXPECT_EQ(counters.found, 2u);
  EXPECT_EQ(counters.suspicious, 1u);
}

TEST_F(FolderSweepTest, FailedDeleteIsToldAndNotCounted) {
  drive.AddFile(In32(u"a_up.exe"), "", kDosReadOnly).AddFile(In32(u"b_up.exe"));
  Run(Sweep::kSystem32, {true, true});
  EXPECT_TRUE(drive.Contains(In32(u"a_up.exe")));
  EXPECT_FALSE(drive.Contains(In32(u"b_up.exe")));
  EXPECT_EQ(counters.deleted, 1u);
  EXPECT_EQ(Lines("delete "),
            (std::vector<std::string>{"delete c:\\windows\\system32\\a_up.exe: failed",
                                      "delete c:\\windows\\system32\\b_up.exe: ok"}));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_TRUE(ui.messages()[0].starts_with(u"Не удалось удалить "));
  // Named by the path its question showed.
  EXPECT_NE(ui.messages()[0].find(u"C:\\Windows\\System32\\a_up.exe"), std::u16string::npos);
  EXPECT_EQ(Lines("tell"),
            (std::vector<std::string>{"tell exclamation: " + Utf8(ui.messages()[0])}));
}

TEST_F(FolderSweepTest, FileReplacedAfterItWasShownIsNotDeleted) {
  drive.AddFile(In32(u"a_up.exe"), "old").ReplaceAfterFetch(In32(u"a_up.exe"));
  Run(Sweep::kSystem32, {true});
  EXPECT_TRUE(drive.Contains(In32(u"a_up.exe")));
  EXPECT_EQ(counters.deleted, 0u);
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(FolderSweepTest, FileGoneBeforeItIsFetchedCountsWithoutPrompt) {
  drive.AddFile(In32(u"a_up.exe")).AddFile(In32(u"b_up.exe")).VanishAfterListing(In32(u"a_up.exe"));
  Run(Sweep::kSystem32, {true});
  EXPECT_EQ(counters.checked, 2u);
  // The one answer goes to the file that is still there.
  EXPECT_EQ(ui.prompts().size(), 1u);
  EXPECT_FALSE(drive.Contains(In32(u"b_up.exe")));
  EXPECT_EQ(Lines("checked"), (std::vector<std::string>{"checked: 1", "checked: 2"}));
}

TEST_F(FolderSweepTest, MissingOrEmptyFolderChangesNothing) {
  drive.AddFolder(u"C:\\windows\\Temp").AddFile(u"C:\\windows\\Temp\\sub\\ma1.tmp.exe");
  Run(Sweep::kTemp);    // holds a folder but no file
  Run(Sweep::kSystem);  // does not exist
  EXPECT_TRUE(ui.log().empty());
  EXPECT_EQ(counters.checked, 0u);
}

TEST_F(FolderSweepTest, NameExtensionAloneHitsInEverySweepWithItsPrefix) {
  drive.AddFile(u"C:\\windows\\system32\\.exe")
      .AddFile(u"C:\\windows\\temp\\.exe")
      .AddFile(u"C:\\windows\\.exe")
      .AddFile(u"C:\\windows\\system\\.exe")
      .AddFile(u"C:\\windows\\system\\setup_.exe", std::string(50001, 'x'));
  for (Sweep sweep : {Sweep::kSystem32, Sweep::kTemp, Sweep::kWindows, Sweep::kSystem}) {
    Run(sweep);
  }
  const std::string tail = "   Эвристический анализатор: Suspicion file. Удалить?";
  EXPECT_EQ(Lines("ask"),
            (std::vector<std::string>{
                "ask suspicious: C:\\Windows\\System32\\.exe" + tail + " -> no",
                "ask suspicious: C:\\Windows\\Temp\\.exe" + tail + " -> no",
                "ask suspicious: C:\\Windows\\.exe" + tail + " -> no",
                "ask suspicious: C:\\Windows\\system\\.exe" + tail + " -> no",
                "ask suspicious: C:\\Windows\\System\\setup_.exe" + tail + " -> no"}));
}

// The full path each sweep gives the file: what a delete names and what a failed delete's
// message shows. Each file sets off one heuristic prompt, answered Yes.
TEST_F(FolderSweepTest, EachSweepNamesItsFilesByTheirFullPath) {
  struct Case {
    Sweep sweep;
    std::u16string_view path;
    const char* deleted;
  };
  // clang-format off
  const Case cases[] = {
      {Sweep::kSystem32, u"C:\\WINDOWS\\SYSTEM32\\.exe", "delete c:\\windows\\system32\\.exe: ok"},
      {Sweep::kTemp, u"C:\\WINDOWS\\TEMP\\.exe", "delete c:\\windows\\temp\\.exe: ok"},
      {Sweep::kWindows, u"C:\\WINDOWS\\.exe", "delete c:\\windows\\.exe: ok"},
      {Sweep::kSystem, u"C:\\WINDOWS\\SYSTEM\\.exe", "delete c:\\windows\\system\\.exe: ok"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    drive = MemoryDrive();
    ui = RecordingUi();
    drive.AddFile(c.path, "x");
    Run(c.sweep, {true});
    EXPECT_EQ(Lines("delete "), std::vector<std::string>{c.deleted});
    EXPECT_FALSE(drive.Contains(c.path));
  }
}

}  // namespace
}  // namespace orvinta
