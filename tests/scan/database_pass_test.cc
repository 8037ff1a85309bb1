/*
 * Runs RunDatabasePass over a drive that holds bd1.orv and checks what it reports and deletes. The
 * database is records of path#threat#minSize joined by ##. PassScan builds an in-memory drive with
 * the database and sized files, runs one pass with a preset checked count and queued Yes/No
 * answers, then keeps the counters. RecordingUi's log and prompts are read back as checked figures
 * and prompted paths. The final test uses a real host folder mapped as C: to check that record
 * paths stay inside the drive.
 */
#include "scan/database_pass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/testing/memory_file_system.h"
#include "platform/host_file_system.h"
#include "recording_ui.h"
#include "scan/texts.h"
#include "tests/support/temp_folder.h"

namespace orvinta {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingUi;
using testing::Utf8;

// The pass starts from this count, and its figures carry on from it: a figure of 7 is two records
// past it.
constexpr std::uint64_t kChecked = 5;

// Only the size matters: the file is filled with that many 'x' bytes, so it can be compared with a
// record's minSize.
struct File {
  std::u16string_view path;
  std::size_t size;
};

// One DatabasePass over a drive holding bd1.orv and some files, after a run that has
// checked kChecked files.
class PassScan {
 public:
  // The profile name fills the &V3& placeholder in record paths. It defaults to Owner.
  PassScan(std::string_view database, std::initializer_list<File> files = {},
           std::u16string_view profile_name = u"Owner")
      : profile_name_(profile_name) {
    drive.AddFile(texts::kBd1Path, std::string(database));
    for (const File& file : files) drive.AddFile(file.path, std::string(file.size, 'x'));
  }

  // The answers are the Yes/No replies the recording UI gives to the prompts, in the order they
  // come.
  void Run(std::deque<bool> answers = {}) {
    // An ASSERT failure here leaves Run only. The test that called it goes on and fails its own
    // checks.
    Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
    ASSERT_TRUE(code_page.has_value());
    // Calling the factory gives a file system over the drive as it is now, so changes to `drive`
    // made before Run are seen.
    std::unique_ptr<FileSystemService> fs = drive.Factory()();
    ui.answers = std::move(answers);
    RunContext run(*fs, ui);
    run.set_profile_name(std::u16string(profile_name_));
    run.counters().checked = kChecked;
    // A stale value: every row expects records to equal the last figure minus kChecked, so the
    // pass must reset it.
    run.counters().records = 7;  // left over: the pass starts its own count
    RunDatabasePass(run, *code_page);
    // The counters are copied out because `run` is destroyed when Run returns.
    counters = run.counters();
  }

  // The checked figures in the order they were written.
  std::vector<std::string> Checked() const {
    std::vector<std::string> out;
    for (const std::string& line : ui.log()) {
      // substr(9) drops the nine characters of "checked: ".
      if (line.starts_with("checked: ")) out.push_back(line.substr(9));
    }
    return out;
  }
  // The path each prompt named.
  std::vector<std::string> PromptedPaths() const {
    std::vector<std::string> out;
    for (const std::u16string& prompt : ui.prompts()) {
      // Everything up to one character before texts::kMaybe is taken as the path.
      out.push_back(Utf8(prompt.substr(0, prompt.find(texts::kMaybe) - 1)));
    }
    return out;
  }

  MemoryDrive drive;
  RecordingUi ui;
  ScanCounters counters;

 private:
  // Only a view is kept, so the caller's text must outlive this object; the string literals used
  // here do.
  std::u16string_view profile_name_;
};

// The rows expect one figure per piece between ## separators, starting at kChecked. A leading
// empty piece writes none, so "##a##" gives 6 and 7, while "x##a##" gives 5, 6 and 7.
TEST(DatabasePassTest, TheCheckedFigureFollowsTheRecords) {
  struct Case {
    const char* what;
    std::string_view database;
    std::vector<std::string> checked;
  };
  // clang-format off
  const Case cases[] = {
      {"empty text: not written", "", {}},
      {"no separator: once, records 0", "C:\\a.exe#T#0", {"5"}},
      {"text beginning with ##: nothing before the first separator", "##C:\\a.exe#T#0##",
       {"6", "7"}},
      {"one-character first record: records 0 before it", "x##C:\\a.exe#T#0##", {"5", "6", "7"}},
      {"after each separator; last record without one", "C:\\a#T#0##C:\\b#T#0##C:\\c#T#0",
       {"5", "6", "7"}},
      {"### is one separator", "C:\\a#T#0###C:\\b#T#0##", {"5", "6", "7"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassScan scan(c.database);
    scan.Run();
    EXPECT_EQ(scan.Checked(), c.checked);
    EXPECT_EQ(scan.counters.records,
              c.checked.empty() ? 0 : std::stoull(c.checked.back()) - kChecked);
    // No row's file exists on the drive, so none may prompt.
    EXPECT_THAT(scan.ui.prompts(), IsEmpty());
  }
}

// A file is reported when its size is at least minSize. Whitespace around the figure is accepted,
// and figures that do not fit in 64 bits report nothing.
TEST(DatabasePassTest, SizeAgainstMinSize) {
  struct Case {
    std::size_t size;
    std::string_view min_size;
    bool reported;
  };
  // clang-format off
  const Case cases[] = {
      {100, "100", true},
      {99, "100", false},
      {0, "0", true},
      {7, "0", true},
      {7, " 7\r\n", true},
      {7, "18446744073709551616", false},
      {7, "99999999999999999999999999999999", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << ", minSize '" << c.min_size << "'");
    PassScan scan("C:\\a.exe#T#" + std::string(c.min_size) + "##", {{u"C:\\a.exe", c.size}});
    scan.Run();
    EXPECT_EQ(scan.ui.prompts().size(), c.reported ? 1u : 0u);
    // found counts reported files only.
    EXPECT_EQ(scan.counters.found, c.reported ? 1u : 0u);
  }
}

// PromptedPaths depends on this layout: the path, texts::kMaybe, the threat, then the question.
TEST(DatabasePassTest, PromptNamesFileAndThreat) {
  PassScan scan("C:\\Windows\\System32\\help.hta#Worm.Email.VBS_KakWorm.6.a.1#4096##",
                {{u"C:\\Windows\\System32\\help.hta", 5000}});
  scan.Run();
  EXPECT_THAT(
      scan.ui.prompts(),
      ElementsAre(
          u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?"));
}

// A deleted file is never asked about again. A No leaves it to be asked about again. A later file
// below its minSize, a path after a line break and the malformed records all give no prompt, so
// the extra queued Yes answers are never used. &V3& is replaced only in that case.
TEST(DatabasePassTest, AnswersAndFiles) {
  struct Case {
    const char* what;
    std::string_view database;
    std::initializer_list<File> files;
    std::deque<bool> answers;
    std::vector<std::string> prompted;
    std::vector<std::u16string_view> kept;
    std::uint64_t deleted;
  };
  // clang-format off
  const Case cases[] = {
      {"Yes deletes", "C:\\a.exe#T#0##", {{u"C:\\a.exe", 1}}, {true}, {"C:\\a.exe"}, {}, 1},
      {"No keeps", "C:\\a.exe#T#0##", {{u"C:\\a.exe", 1}}, {false}, {"C:\\a.exe"},
       {u"C:\\a.exe"}, 0},
      {"later smaller file after a Yes", "C:\\a.exe#T#0##C:\\b.exe#U#10##",
       {{u"C:\\a.exe", 1}, {u"C:\\b.exe", 9}}, {true, true}, {"C:\\a.exe"}, {u"C:\\b.exe"}, 1},
      {"same file twice after No", "C:\\a.exe#T#0##C:\\a.exe#U#0##", {{u"C:\\a.exe", 1}},
       {false, false}, {"C:\\a.exe", "C:\\a.exe"}, {u"C:\\a.exe"}, 0},
      {"same file twice after Yes", "C:\\a.exe#T#0##C:\\a.exe#U#0##", {{u"C:\\a.exe", 1}},
       {true, true}, {"C:\\a.exe"}, {}, 1},
      {"line break before a path names no file", "C:\\x#T#0##\r\nC:\\b.exe#U#0##",
       {{u"C:\\b.exe", 1}}, {true}, {}, {u"C:\\b.exe"}, 0},
      {"malformed records reuse nothing", "C:\\a.exe#T#0##C:\\a.exe##C:\\a.exe#T#x##C:\\a.exe#T##",
       {{u"C:\\a.exe", 1}}, {false, true, true, true}, {"C:\\a.exe"}, {u"C:\\a.exe"}, 0},
      {"placeholder, and the same letters in another case",
       "C:\\Documents and Settings\\&V3&\\x.exe#T#0##C:\\Documents and Settings\\&v3&\\x.exe#T#0##",
       {{u"C:\\Documents and Settings\\Owner\\x.exe", 1}}, {false},
       {"C:\\Documents and Settings\\Owner\\x.exe"},
       {u"C:\\Documents and Settings\\Owner\\x.exe"}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassScan scan(c.database, c.files);
    scan.Run(c.answers);
    EXPECT_EQ(scan.PromptedPaths(), c.prompted);
    // Every prompt counts as found, whatever the answer.
    EXPECT_EQ(scan.counters.found, c.prompted.size());
    EXPECT_EQ(scan.counters.deleted, c.deleted);
    for (const File& file : c.files) {
      // Any file missing from `kept` must be gone after the pass.
      const bool kept = std::ranges::find(c.kept, file.path) != c.kept.end();
      EXPECT_EQ(scan.drive.Contains(file.path), kept) << Utf8(file.path);
    }
  }
}

// Both placeholders are replaced, and the second still lands right after the first grows from five
// characters to fourteen.
TEST(DatabasePassTest, TwoPlaceholdersWithALongProfileName) {
  PassScan scan("C:\\Documents and Settings\\&V3&\\&V3&.exe#T#0##",
                {{u"C:\\Documents and Settings\\A Long Profile\\A Long Profile.exe", 1}},
                u"A Long Profile");
  scan.Run();
  EXPECT_THAT(scan.PromptedPaths(),
              ElementsAre("C:\\Documents and Settings\\A Long Profile\\A Long Profile.exe"));
}

// A missing database and one that refuses reads both give one message and nothing else. A queued
// Yes is never used.
TEST(DatabasePassTest, UnreadableDatabaseIsReportedAndSkipped) {
  struct Case {
    const char* what;
    bool refuse_read;  // otherwise the file is gone
  };
  for (const Case c : {Case{"gone", false}, Case{"unreadable", true}}) {
    SCOPED_TRACE(c.what);
    PassScan scan("C:\\a.exe#T#0##", {{u"C:\\a.exe", 1}});
    if (c.refuse_read) {
      scan.drive.RefuseRead(texts::kBd1Path);
    } else {
      // Replacing the drive removes bd1.orv. a.exe is added back so the check that it was kept
      // still has a file to find.
      scan.drive = MemoryDrive();
      scan.drive.AddFile(u"C:\\a.exe", "x");
    }
    scan.Run({true});
    ASSERT_EQ(scan.ui.messages().size(), 1u);
    EXPECT_TRUE(scan.ui.messages()[0].starts_with(
        u"Не удалось прочитать C:\\Program Files\\Orvinta AV 2007\\bd1.orv: "))
        << Utf8(scan.ui.messages()[0]);
    EXPECT_THAT(scan.ui.prompts(), IsEmpty());
    EXPECT_THAT(scan.Checked(), IsEmpty());
    EXPECT_EQ(scan.counters.records, 0u);
    EXPECT_TRUE(scan.drive.Contains(u"C:\\a.exe"));
  }
}

// Record paths come from a file anyone could have edited: on a host drive, however many
// ".." a path holds, it stays inside the folder that stands for C:.
TEST(DatabasePassTest, RecordPathsStayInsideTheDrive) {
  namespace fs = std::filesystem;
  const testing::TempFolder folder("db");
  const fs::path& root = folder.path();
  const fs::path drive_c = root / "c";
  const fs::path outside = root / "outside.exe";
  fs::create_directories(drive_c / "Program Files" / "Orvinta AV 2007");
  std::ofstream(outside) << "x";
  std::ofstream(drive_c / "inside.exe") << "x";
  // The records try one "..", a climb deep enough to reach the host root followed by outside.exe's
  // full path, forward slashes, and finally ".." followed by a file that is inside.
  std::ofstream(drive_c / "Program Files" / "Orvinta AV 2007" / "bd1.orv")
      << "C:\\..\\outside.exe#T#0##"
      << "C:\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\" << outside.relative_path().string()
      << "#T#0##C:/../outside.exe#T#0##C:\\..\\inside.exe#T#0##";
  DriveMap drives;
  // C: is mapped onto drive_c, not root, so outside.exe lies just beyond the drive.
  ASSERT_TRUE(drives.Map(u'C', drive_c));
  std::unique_ptr<FileSystemService> service = HostFileSystemFactory(drives)();
  Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
  ASSERT_TRUE(code_page.has_value());
  RecordingUi ui;
  // One Yes per record, so any record that got a prompt would delete its file.
  ui.answers = {true, true, true, true};
  RunContext run(*service, ui);
  RunDatabasePass(run, *code_page);

  // All four records are counted, even those that never prompt.
  EXPECT_EQ(run.counters().records, 4u);
  ASSERT_EQ(ui.prompts().size(), 1u);  // only the file inside the drive
  EXPECT_TRUE(ui.prompts()[0].starts_with(u"C:\\..\\inside.exe ")) << Utf8(ui.prompts()[0]);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(drive_c / "inside.exe"));
}

}  // namespace
}  // namespace orvinta
