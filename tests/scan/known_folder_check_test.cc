// The KnownFolderCheck over an in-memory drive.
#include "scan/known_folder_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/memory_file_system.h"
#include "recording_ui.h"

namespace orvinta {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingUi;
using ::testing::StartsWith;
using testing::Utf8;

// The table folder used by most tests; its files go directly inside it.
constexpr std::u16string_view kIstsvc = u"C:\\Program Files\\ISTsvc";
// The exact prompt for ISTsvc holding three listed files; the number in the middle is the count of
// files the listing showed, so it changes with the drive.
constexpr std::u16string_view kThreeFilesPrompt =
    u"C:\\Program Files\\ISTsvc -обнаружена папка, созданная malware.  Trojan.Par.IstBar.11.a.1 "
    u"файлы в этой папке 3 malware. Удалить?";

// Joins a folder and a name with a single backslash; the folder must not already end in one.
std::u16string In(std::u16string_view folder, std::u16string_view name) {
  return std::u16string(folder) + u"\\" + std::u16string(name);
}

// drive_ and ui_ live for the whole test, so a second Check sees the drive as the first run left
// it, and ui_ keeps every prompt and log line from earlier runs.
class KnownFolderCheckTest : public ::testing::Test {
 protected:
  // Runs the check once over the drive as it stands.
  ScanCounters Check(Disposal disposal = Disposal::kDelete) {
    // A fresh FileSystemService is taken from the drive's factory on every call, so each run sees
    // files added since the last one.
    std::unique_ptr<FileSystemService> fs = drive_.Factory()();
    // The counters returned are the ones this single run accumulated; they do not carry over
    // between Check calls.
    RunContext run(*fs, ui_, disposal);
    RunKnownFolderCheck(run);
    return run.counters();
  }

  // Converts every recorded prompt to UTF-8 so gmock string matchers can be used; this includes
  // prompts from earlier Check calls in the same test.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const std::u16string& prompt : ui_.prompts()) prompts.push_back(Utf8(prompt));
    return prompts;
  }

  // The ISTsvc folder with three files.
  void AddIstsvcWithThreeFiles() {
    // AddFile returns the drive, so the calls chain; all three files sit at the folder's top
    // level, where the listing shows them.
    drive_.AddFile(In(kIstsvc, u"a.exe"), "a")
        .AddFile(In(kIstsvc, u"b.dll"), "b")
        .AddFile(In(kIstsvc, u"c.ini"), "c");
  }

  MemoryDrive drive_;
  RecordingUi ui_;
};

// A file that is merely named ISTsvc in another folder, and an ordinary system file, must not
// match any table row.
TEST_F(KnownFolderCheckTest, NoKnownFolderShowsNothingAndCountsNothing) {
  drive_.AddFile(u"C:\\Program Files\\Other\\ISTsvc", "not a folder of the table")
      .AddFile(u"C:\\windows\\system32\\kernel32.dll", "x");
  const ScanCounters counters = Check();
  EXPECT_THAT(ui_.log(), IsEmpty());
  // Summing the four counters checks that every one of them is zero.
  EXPECT_EQ(counters.checked + counters.found + counters.deleted + counters.suspicious, 0u);
}

// An existing but empty table folder is still reported: found counts folders, checked counts
// files, so they come out as 1 and 0.
TEST_F(KnownFolderCheckTest, EmptyFolderIsReportedWithCountZero) {
  drive_.AddFolder(kIstsvc);
  const ScanCounters counters = Check();
  // ASSERT rather than EXPECT, because the next line indexes prompts()[0].
  ASSERT_EQ(ui_.prompts().size(), 1u);
  EXPECT_THAT(Utf8(ui_.prompts()[0]),
              ::testing::HasSubstr(" файлы в этой папке 0 malware. Удалить?"));
  EXPECT_EQ(counters.checked, 0u);
  EXPECT_EQ(counters.found, 1u);
}

TEST_F(KnownFolderCheckTest, ThreeFilesAnsweredNoAreCountedAndKept) {
  AddIstsvcWithThreeFiles();
  // RecordingUi hands out answers in order, one per prompt; here the only prompt gets No.
  ui_.answers = {false};
  const ScanCounters counters = Check();
  // The log line has the form "ask found: <prompt> -> no", and its being the only line shows
  // nothing was deleted.
  EXPECT_THAT(ui_.log(), ElementsAre("ask found: " + Utf8(kThreeFilesPrompt) + " -> no"));
  // Files are counted as checked even when the user keeps them.
  EXPECT_EQ(counters.checked, 3u);
  EXPECT_EQ(counters.found, 1u);
  EXPECT_EQ(counters.deleted, 0u);
  EXPECT_TRUE(drive_.Contains(In(kIstsvc, u"a.exe")));
  EXPECT_TRUE(drive_.Contains(In(kIstsvc, u"c.ini")));
}

TEST_F(KnownFolderCheckTest, YesDeletesTheListedFilesAndTheEmptiedFolder) {
  AddIstsvcWithThreeFiles();
  // A file whose path starts with the folder's path but lies beside it; a plain prefix match on
  // paths would delete it too.
  drive_.AddFile(u"C:\\Program Files\\ISTsvc.txt", "a neighbour, outside the folder");
  ui_.answers = {true};
  const ScanCounters counters = Check();
  // deleted counts folders, not files: three files go but the count is 1.
  EXPECT_EQ(counters.deleted, 1u);
  EXPECT_FALSE(drive_.Contains(In(kIstsvc, u"a.exe")));
  EXPECT_FALSE(drive_.Contains(In(kIstsvc, u"b.dll")));
  EXPECT_FALSE(drive_.Contains(In(kIstsvc, u"c.ini")));
  // Once its listed files are gone, the folder itself is removed.
  EXPECT_FALSE(drive_.Contains(kIstsvc));
  EXPECT_TRUE(drive_.Contains(u"C:\\Program Files\\ISTsvc.txt"));
  // No messages means no deletion was reported as failed.
  EXPECT_THAT(ui_.messages(), IsEmpty());
}

// Moved instead, each file is kept with the folder's threat and prompt.
TEST_F(KnownFolderCheckTest, YesMovesTheListedFilesWithTheFoldersPrompt) {
  AddIstsvcWithThreeFiles();
  // Files are moved under this folder instead of being deleted, and a manifest line is written for
  // each.
  drive_.UseMoveFolder("/moved");
  ui_.answers = {true};
  const ScanCounters counters = Check(Disposal::kMove);
  EXPECT_EQ(counters.deleted, 1u);
  // Under kMove the emptied folder is still removed from the drive.
  EXPECT_FALSE(drive_.Contains(kIstsvc));
  EXPECT_EQ(drive_.MoveFolderFiles().size(), 3u);
  const std::vector<std::string> lines = drive_.ManifestLines();
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    // The manifest is JSON, so every backslash of the path is doubled there, and four appear in
    // the C++ literal.
    EXPECT_THAT(line, ::testing::HasSubstr(
                          "\"threat\":\"Trojan.Par.IstBar.11.a.1\",\"question\":\"C:\\\\Program "
                          "Files\\\\ISTsvc -обнаружена папка, созданная malware.  "
                          "Trojan.Par.IstBar.11.a.1 файлы в этой папке 3 malware. Удалить?\""));
  }
  // The log uses the same "delete <path>: ok, ..." form for a move, naming the destination.
  EXPECT_THAT(ui_.log(), ::testing::Contains(StartsWith("delete C:\\Program Files\\ISTsvc\\a.exe: "
                                                        "ok, moved to /moved/")));
  EXPECT_THAT(ui_.messages(), IsEmpty());
}

TEST_F(KnownFolderCheckTest, YesLeavesWhatTheListingDidNotShow) {
  AddIstsvcWithThreeFiles();
  // A hidden file and a file in a subfolder are not in the listing, so they are not counted, not
  // shown in the prompt and not touched.
  drive_.AddFile(In(kIstsvc, u"hidden.sys"), "h", kDosHidden)
      .AddFile(In(kIstsvc, u"sub\\inner.exe"), "i");
  ui_.answers = {true};
  const ScanCounters counters = Check();
  EXPECT_EQ(counters.checked, 3u);
  // The folder still counts as deleted because every listed file went, even though the folder
  // stays because it is not empty.
  EXPECT_EQ(counters.deleted, 1u);  // every file the user was told about went
  EXPECT_FALSE(drive_.Contains(In(kIstsvc, u"a.exe")));
  EXPECT_TRUE(drive_.Contains(In(kIstsvc, u"hidden.sys")));
  EXPECT_TRUE(drive_.Contains(In(kIstsvc, u"sub\\inner.exe")));
  EXPECT_THAT(ui_.messages(), IsEmpty());
  // The folder left standing is no failed deletion.
  EXPECT_THAT(ui_.log(), ::testing::Contains(::testing::HasSubstr(": failed")).Times(0));
}

TEST_F(KnownFolderCheckTest, FailedDeletionIsReportedOnceAndTheCheckGoesOn) {
  AddIstsvcWithThreeFiles();
  // Removing b.dll fails with access denied, and a second table folder is added so the run has to
  // go on past the failure.
  drive_.RefuseRemove(In(kIstsvc, u"b.dll"), ErrorCode::kAccessDenied)
      .AddFolder(u"C:\\Program Files\\sys32i");
  // Two answers, one for each folder's prompt.
  ui_.answers = {true, true};
  const ScanCounters counters = Check();
  EXPECT_FALSE(drive_.Contains(In(kIstsvc, u"a.exe")));
  EXPECT_TRUE(drive_.Contains(In(kIstsvc, u"b.dll")));
  EXPECT_FALSE(drive_.Contains(In(kIstsvc, u"c.ini")));
  // The folder stays because b.dll is still in it.
  EXPECT_TRUE(drive_.Contains(kIstsvc));
  ASSERT_EQ(ui_.messages().size(), 1u);
  // One message names the file that could not be removed and the reason; the other files of the
  // folder are still removed.
  EXPECT_EQ(Utf8(ui_.messages()[0]),
            "Не удалось удалить " + Utf8(In(kIstsvc, u"b.dll")) + ": нет доступа.");
  // The next folder is still checked and its Yes counts; the failed one does not.
  EXPECT_EQ(ui_.prompts().size(), 2u);
  EXPECT_FALSE(drive_.Contains(u"C:\\Program Files\\sys32i"));
  // Both folders are found, but only sys32i, whose removal fully succeeded, counts as deleted.
  EXPECT_EQ(counters.found, 2u);
  EXPECT_EQ(counters.deleted, 1u);
}

TEST_F(KnownFolderCheckTest, FileGoneAfterTheListingIsCountedAndNamedAsLeft) {
  AddIstsvcWithThreeFiles();
  // b.dll shows in the listing but is gone when deletion is tried.
  drive_.VanishAfterListing(In(kIstsvc, u"b.dll"));
  ui_.answers = {true};
  const ScanCounters counters = Check();
  EXPECT_EQ(counters.checked, 3u);
  // The prompt still says three files, because the count comes from the listing.
  EXPECT_EQ(Utf8(ui_.prompts().at(0)), Utf8(kThreeFilesPrompt));
  // A file that vanished counts as a failed deletion, so the folder is not counted as deleted and
  // the file is named in a message.
  EXPECT_EQ(counters.deleted, 0u);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_THAT(Utf8(ui_.messages()[0]),
              StartsWith("Не удалось удалить " + Utf8(In(kIstsvc, u"b.dll"))));
}

TEST_F(KnownFolderCheckTest, SeveralFoldersComeInTableOrder) {
  // Folders are added out of table order. The mywebsearch path is given in lower case, exactly as
  // its table row spells it.
  drive_.AddFolder(u"C:\\Program Files\\sys32i")
      .AddFile(u"C:\\program files\\mywebsearch\\bar.dll", "x")
      .AddFolder(kIstsvc);
  Check();
  // Prompts follow the table's order, not the order the folders were added to the drive.
  EXPECT_THAT(Prompts(), ElementsAre(StartsWith("C:\\Program Files\\ISTsvc -"),
                                     StartsWith("C:\\program files\\mywebsearch -"),
                                     StartsWith("C:\\Program Files\\sys32i -")));
  // Rows with a level note carry it after the threat; the empty folders give count 0 and
  // mywebsearch, with one file, gives 1.
  EXPECT_THAT(Prompts()[1],
              ::testing::HasSubstr(
                  "  Spy.Tool.WebSearch.a.1  (уровень ПО - 1) файлы в этой папке 1 malware"));
}

TEST_F(KnownFolderCheckTest, ShopperReportsIsLookedUpOnlyWithoutTheSpace) {
  // The spelling with a space is not a table row, so nothing is prompted.
  drive_.AddFolder(u"C:\\Program Files\\ShopperReports");
  Check();
  EXPECT_THAT(ui_.prompts(), IsEmpty());

  // The drive still holds the first folder; only the spelling without a space, which is the table
  // row, gives a prompt.
  drive_.AddFolder(u"C:\\ProgramFiles\\ShopperReports");
  Check();
  EXPECT_THAT(Prompts(),
              ElementsAre(StartsWith(
                  "C:\\ProgramFiles\\ShopperReports -обнаружена папка, созданная malware.  "
                  "Spy.Tool.Shopper.a.1  (уровень ПО - 1) файлы")));
}

// Every row of the table, letter for letter: one folder of each with one file, all
// prompted in table order.
TEST_F(KnownFolderCheckTest, EveryRowsPromptLetterForLetter) {
  // One table row: the folder and the full prompt expected for it with one file inside.
  struct Row {
    std::u16string_view folder;
    std::u16string_view prompt;
  };
  // clang-format off
  const Row rows[] = {
      {u"C:\\Program Files\\ISTsvc",
       u"C:\\Program Files\\ISTsvc -обнаружена папка, созданная malware.  Trojan.Par.IstBar.11.a.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Program Files\\pclog",
       u"C:\\Program Files\\pclog -обнаружена папка, созданная malware.  Trojan.Spy.PcLog.2.a.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\windows\\system32\\3787\\Tools_programs_shared",
       u"C:\\windows\\system32\\3787\\Tools_programs_shared -обнаружена папка, созданная malware.  Worm.EmailS,@.SkoWor.14.a.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Windows\\WinSecurity",
       u"C:\\Windows\\WinSecurity -обнаружена папка, созданная malware.  Worm.EmailS,@.Sober.16.b.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Program Files\\Admilli Service",
       u"C:\\Program Files\\Admilli Service -обнаружена папка, созданная malware.  Spy.Tool.WinAd.a.1  (уровень ПО - 1) !для удаления необходимо перезагрузиться в безопасном режиме! файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\ProgramFiles\\ShopperReports",
       u"C:\\ProgramFiles\\ShopperReports -обнаружена папка, созданная malware.  Spy.Tool.Shopper.a.1  (уровень ПО - 1) файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Program Files\\hotbar",
       u"C:\\Program Files\\hotbar -обнаружена папка, созданная malware.  Spy.Tool.Hotbar.based  (уровень ПО - 1) файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\program files\\mywebsearch",
       u"C:\\program files\\mywebsearch -обнаружена папка, созданная malware.  Spy.Tool.WebSearch.a.1  (уровень ПО - 1) файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Windows\\System32\\I75-D2",
       u"C:\\Windows\\System32\\I75-D2 -обнаружена папка, созданная malware.  Trojan.Others.a.2 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\windows\\System32\\ace",
       u"C:\\windows\\System32\\ace -обнаружена папка, созданная malware.  Worm.N.Agent.2.a.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Windows\\exefqd",
       u"C:\\Windows\\exefqd -обнаружена папка, созданная malware.  Trojan.Par.Bagle.11.a.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Windows\\system\\energy",
       u"C:\\Windows\\system\\energy -обнаружена папка, созданная malware.  Trojan.Others.AnitV.11.a.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Windows\\scanregfile\\kazaa\\My Shared Folder",
       u"C:\\Windows\\scanregfile\\kazaa\\My Shared Folder -обнаружена папка, созданная malware.  Worm.N.A.Franvir.11.a.1 файлы в этой папке 1 malware. Удалить?"},
      {u"C:\\Program Files\\sys32i",
       u"C:\\Program Files\\sys32i -обнаружена папка, созданная malware.  Worm.N.A.Scranor.2.a.1 файлы в этой папке 1 malware. Удалить?"},
  };
  // clang-format on
  std::vector<std::string> expected;
  // One file per folder, so every prompt ends with a count of 1; rows are listed in table order so
  // the expected vector matches the prompt order.
  for (const Row& row : rows) {
    drive_.AddFile(In(row.folder, u"a.exe"), "x");
    expected.push_back(Utf8(row.prompt));
  }
  Check();
  // Comparing whole vectors checks each text letter for letter, the order and that no extra prompt
  // appeared.
  EXPECT_EQ(Prompts(), expected);
}

}  // namespace
}  // namespace orvinta
