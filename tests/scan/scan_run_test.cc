#include "scan/scan_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/drive_map.h"
#include "platform/host_file_system.h"
#include "platform/testing/memory_file_system.h"
#include "recording_ui.h"
#include "scan/texts.h"
#include "tests/support/temp_folder.h"

namespace orvinta {
namespace {

using testing::RecordingUi;
using testing::Utf8;

constexpr std::u16string_view kHelpHtaPrompt =
    u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";

class ScanRunTest : public ::testing::Test {
 protected:
  // The start-up check lets a run start only when bd1.orv is there; an empty one adds no
  // record and leaves Label2 alone.
  ScanRunTest() { drive.AddFile(texts::kBd1Path); }

  void Run(std::deque<bool> answers = {}) {
    ui.answers = std::move(answers);
    RunScan(drive.Factory(), ui, *code_page);
  }

  MemoryDrive drive;
  RecordingUi ui;
  Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
};

TEST_F(ScanRunTest, TypicalEventFromClickToFinalMessage) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x'));
  Run({true});
  EXPECT_FALSE(drive.Contains(u"C:\\windows\\system32\\help.hta"));
  EXPECT_EQ(ui.log(), (std::vector<std::string>{
                          "start hidden",
                          "status: Начато сканирование",
                          "ask found: " + Utf8(kHelpHtaPrompt) + " -> yes",
                          "delete c:\\windows\\system32\\help.hta: ok",
                          "suspicious: 0",
                          "checked: 1",
                          "deleted: 1",
                          "found: 1",
                          "deleted: 1",
                          "found: 1",
                          "suspicious: 0",
                          "status: Сканирование завершено",
                          "tell information: Сканирование успешно завершено.",
                          "start shown",
                      }));
}

TEST_F(ScanRunTest, MissingSweepFolderIsSkippedAndTheOthersRun) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\a.txt")
      .AddFile(u"C:\\windows\\b.txt")
      .AddFile(u"C:\\windows\\system\\c.txt");
  Run();
  std::vector<std::string> checked;
  for (const std::string& line : ui.log()) {
    if (line.starts_with("checked:")) checked.push_back(line);
  }
  // No temp folder: three files, three refreshes.
  EXPECT_EQ(checked, (std::vector<std::string>{"checked: 1", "checked: 2", "checked: 3"}));
  EXPECT_TRUE(ui.prompts().empty());
  EXPECT_EQ(Utf8(ui.field(Field::kFound)), "0");
  EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "0");
  EXPECT_EQ(Utf8(ui.field(Field::kSuspicious)), "0");
  EXPECT_EQ(ui.field(Field::kStatus), u"Сканирование завершено");
}

TEST_F(ScanRunTest, EmptyDriveStillEndsTheRun) {
  ASSERT_TRUE(code_page);
  drive.AddFolder(u"C:\\windows\\system32");
  Run();
  EXPECT_EQ(ui.log(), (std::vector<std::string>{
                          "start hidden",
                          "status: Начато сканирование",
                          "deleted: 0",
                          "found: 0",
                          "suspicious: 0",
                          "status: Сканирование завершено",
                          "tell information: Сканирование успешно завершено.",
                          "start shown",
                      }));
}

TEST_F(ScanRunTest, DatabaseRecordsComeLastAndCountInLabel2) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\a.txt")
      .AddFile(u"C:\\x.exe", "x")
      .AddFile(texts::kBd1Path, "C:\\x.exe#Sample.Threat.A#1##C:\\y.exe#Sample.Threat.B#0##");
  Run({true});
  EXPECT_FALSE(drive.Contains(u"C:\\x.exe"));
  EXPECT_EQ(ui.log(), (std::vector<std::string>{
                          "start hidden",
                          "status: Начато сканирование",
                          "suspicious: 0",
                          "checked: 1",
                          "deleted: 0",
                          "found: 0",
                          // The walk writes checked + 0 at every position before the first
                          // separator: the first record's prompt shows it.
                          "checked: 1",
                          "ask found: C:\\x.exe  возможно   Sample.Threat.A"
                          ". Удалить? -> yes",
                          "delete C:\\x.exe: ok",
                          "checked: 2",
                          "checked: 3",
                          "deleted: 1",
                          "found: 1",
                          "suspicious: 0",
                          "status: Сканирование завершено",
                          "tell information: Сканирование успешно завершено.",
                          "start shown",
                      }));
}

// Each pass is announced before its first prompt: help.hta is met in the first sweep, the
// record of C:\x.exe in the database pass.
TEST_F(ScanRunTest, EachPassIsAnnouncedBeforeItsPrompts) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x'))
      .AddFile(u"C:\\x.exe", "x")
      .AddFile(texts::kBd1Path, "C:\\x.exe#Sample.Threat.A#1##");
  Run();
  using Start = RecordingUi::PassStart;
  EXPECT_EQ(ui.passes(), (std::vector<Start>{
                             {ScanPass::kFolderSweep, 0},
                             {ScanPass::kFolderSweep, 1},
                             {ScanPass::kFolderSweep, 1},
                             {ScanPass::kFolderSweep, 1},
                             {ScanPass::kKnownFolderCheck, 1},
                             {ScanPass::kScriptSweep, 1},
                             {ScanPass::kDatabasePass, 1},
                         }));
  EXPECT_EQ(ui.prompts().size(), 2u);
}

// What the four figures show at every prompt of a whole run, as the user sees them: checked
// (Label2), found, deleted, suspicious. During the database pass Label2 follows the walk
// over bd1.orv, so by the first record's prompt it already counts the known folder's files
// and the script file, with no record yet.
TEST_F(ScanRunTest, FiguresAtEveryPromptOfAWholeRun) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\a.txt", "a")
      .AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x'))
      .AddFile(u"C:\\Program Files\\ISTsvc\\a.exe", "a")
      .AddFile(u"C:\\Program Files\\ISTsvc\\b.dll", "b")
      .AddFile(u"C:\\start.vbs", "InternetExplorer.App")
      .AddFile(u"C:\\x.exe", "x")
      .AddFile(u"C:\\y.exe", "y")
      .AddFile(texts::kBd1Path,
               "C:\\x.exe#Sample.Threat.A#1##C:\\nothing.exe#Sample.Threat.C#0##"
               "C:\\y.exe#Sample.Threat.B#0##");
  std::vector<std::vector<std::string>> seen;
  ui.on_ask = [&] {
    seen.push_back({Utf8(ui.field(Field::kChecked)), Utf8(ui.field(Field::kFound)),
                    Utf8(ui.field(Field::kDeleted)), Utf8(ui.field(Field::kSuspicious))});
  };
  Run();
  // clang-format off
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
      {"1", "0", "0", "0"},  // help.hta, after a.txt's refresh
      {"2", "1", "0", "0"},  // the ISTsvc folder: no refresh in this pass
      {"2", "1", "0", "0"},  // start.vbs: none in this one either
      {"5", "1", "0", "0"},  // C:\x.exe, the first record
      {"7", "1", "0", "0"},  // C:\y.exe, the third
  }));
  // clang-format on
  EXPECT_EQ(Utf8(ui.field(Field::kChecked)), "8");
  EXPECT_EQ(Utf8(ui.field(Field::kFound)), "4");
  EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "0");
  EXPECT_EQ(Utf8(ui.field(Field::kSuspicious)), "1");
}

// Places that exist but cannot be read are left, the rest is scanned, and one message before
// the final one names each, once, in the order met, with its reason.
TEST_F(ScanRunTest, PlacesThatCannotBeReadAreNamedBeforeTheFinalMessage) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x'))
      .AddFile(u"C:\\windows\\temp\\t.txt", "t")
      .AddFile(u"C:\\Program Files\\pclog\\log.dll", "l")
      .AddFolder(u"C:\\Documents and Settings\\Owner\\Local Settings\\Temp")
      .AddFile(u"C:\\s.js", "var a;")
      .AddFile(u"C:\\locked\\evil.exe", "e")
      .AddFile(texts::kBd1Path,
               "C:\\locked\\evil.exe#Sample.Threat.A#0##C:\\s.js#Sample.Threat.B#0##")
      .RefuseListing(u"C:\\windows\\system32")
      .RefuseListing(u"C:\\Program Files\\pclog")
      .RefuseLookups(u"C:\\Documents and Settings\\Owner\\Local Settings")
      .RefuseRead(u"C:\\s.js", ErrorCode::kIo)
      .RefuseLookups(u"C:\\locked");
  Run();
  std::vector<std::string> prompts;
  for (const std::u16string& prompt : ui.prompts()) prompts.push_back(Utf8(prompt));
  // The unlistable known folder is still a finding, of no file; the readable record too.
  EXPECT_EQ(prompts, (std::vector<std::string>{
                         "C:\\Program Files\\pclog -обнаружена папка, созданная malware.  "
                         "Trojan.Spy.PcLog.2.a.1 файлы в этой папке 0 malware. Удалить?",
                         "C:\\s.js  возможно   Sample.Threat.B. Удалить?",
                     }));
  // The rest was checked: the temp file, the script file, two records.
  EXPECT_EQ(Utf8(ui.field(Field::kChecked)), "4");
  // Known folders inside the unlistable system32 can be neither found nor ruled out; the
  // script sweep names the root's files "C:\" + "\" + name, as its prompts do.
  const std::vector<std::string>& log = ui.log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3],
            "tell exclamation: Не удалось проверить: C:\\windows\\system32: нет доступа; "
            "C:\\Program Files\\pclog: нет доступа; "
            "C:\\windows\\system32\\3787\\Tools_programs_shared: нет доступа; "
            "C:\\Windows\\System32\\I75-D2: нет доступа; "
            "C:\\windows\\System32\\ace: нет доступа; "
            "C:\\Documents and Settings\\Owner\\Local Settings\\Temp: нет доступа; "
            "C:\\Documents and Settings\\Owner\\Local Settings\\Temporary Internet Files: "
            "нет доступа; C:\\\\s.js: ошибка ввода-вывода; C:\\locked\\evil.exe: нет доступа.");
  EXPECT_EQ(log[log.size() - 2], "tell information: Сканирование успешно завершено.");
}

// However many records name places that cannot be read, the message names the first 100
// and then says there are others: what the run keeps does not grow with bd1.orv.
TEST_F(ScanRunTest, TheUncheckedPlacesNamedAreBounded) {
  ASSERT_TRUE(code_page);
  std::string records;
  std::string named = "Не удалось проверить: ";
  for (int i = 0; i < 150; ++i) {
    const std::string path = "C:\\locked\\f" + std::to_string(i) + ".exe";
    records += path + "#T#0##" + path + "#T#0##";  // each place twice: named once
    if (i < 100) named += (i > 0 ? "; " : "") + path + ": нет доступа";
  }
  drive.AddFolder(u"C:\\locked").AddFile(texts::kBd1Path, records).RefuseLookups(u"C:\\locked");
  Run();
  const std::vector<std::string>& log = ui.log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "tell exclamation: " + named + "; и другие места.");
  EXPECT_EQ(Utf8(ui.field(Field::kChecked)), "300");
}

// Long paths end the naming sooner: the message stops once it holds 16 K characters.
TEST_F(ScanRunTest, LongUncheckedPathsStopTheNamingSooner) {
  ASSERT_TRUE(code_page);
  std::string records;
  std::vector<std::string> paths;
  for (char c : {'a', 'b', 'c'}) {
    paths.push_back("C:\\locked\\" + std::string(9000, c));
    records += paths.back() + "#T#0##";
  }
  drive.AddFolder(u"C:\\locked").AddFile(texts::kBd1Path, records).RefuseLookups(u"C:\\locked");
  Run();
  const std::vector<std::string>& log = ui.log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "tell exclamation: Не удалось проверить: " + paths[0] +
                                     ": нет доступа; " + paths[1] +
                                     ": нет доступа; и другие места.");
}

// Moving instead of deleting: the same figures; the file is kept with its prompt.
TEST_F(ScanRunTest, AYesMovesTheFileWhenMovingIsAsked) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x')).UseMoveFolder("/moved");
  ui.answers = {true};
  RunScan(drive.Factory(), ui, *code_page, Disposal::kMove);
  EXPECT_FALSE(drive.Contains(u"C:\\windows\\system32\\help.hta"));
  const auto kept = drive.MoveFolderFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept.begin()->second, std::string(5000, 'x'));
  EXPECT_THAT(ui.log(),
              ::testing::Contains("delete c:\\windows\\system32\\help.hta: ok, moved to /moved/" +
                                  kept.begin()->first));
  EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "1");
  const std::vector<std::string> lines = drive.ManifestLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0],
              ::testing::HasSubstr(
                  "\"threat\":\"Worm.Email.VBS_KakWorm.6.a.1\",\"question\":\"C:\\\\Windows\\\\"
                  "System32\\\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?\""));
}

// Each pass records its own threat: a script's verdict, a record's threat name.
TEST_F(ScanRunTest, EachPassMovesWithItsThreat) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\x.vbs", ".Subject= .Body= .Copy GetNameSpace")
      .AddFile(u"C:\\r.exe", "r")
      .AddFile(texts::kBd1Path, "C:\\r.exe#Trojan.R#0##")
      .UseMoveFolder("/moved");
  ui.answers = {true, true};
  RunScan(drive.Factory(), ui, *code_page, Disposal::kMove);
  const std::vector<std::string> lines = drive.ManifestLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr(
                            "\"threat\":\"Эвристический анализатор: возможно Worm.Email\","
                            "\"question\":\"C:\\\\\\\\x.vbs Эвристический анализатор: возможно "
                            "Worm.Email. Удалить?\""));
  EXPECT_THAT(lines[1], ::testing::HasSubstr("\"threat\":\"Trojan.R\""));
}

TEST_F(ScanRunTest, AMoveThatFailsMidCopyKeepsTheFileAndSaysWhy) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\help.hta", std::string(5000, 'x'))
      .UseMoveFolder("/moved", true)
      .FailMoveCopy(4096);
  ui.answers = {true};
  RunScan(drive.Factory(), ui, *code_page, Disposal::kMove);
  EXPECT_EQ(drive.Content(u"C:\\windows\\system32\\help.hta"), std::string(5000, 'x'));
  EXPECT_TRUE(drive.MoveFolderFiles().empty());
  EXPECT_TRUE(drive.ManifestLines().empty());
  EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "0");
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(Utf8(ui.messages()[0]),
            "Не удалось удалить C:\\Windows\\System32\\help.hta: ошибка ввода-вывода.");
}

TEST_F(ScanRunTest, SecondRunStartsFromZero) {
  ASSERT_TRUE(code_page);
  drive.AddFile(u"C:\\windows\\system32\\a_up.exe").AddFile(u"C:\\windows\\temp\\b.txt");
  Run({false});
  ui.ClearLog();
  Run({false});
  // The figures restart: the same file gives the same counts again, not twice them.
  EXPECT_EQ(ui.prompts().size(), 1u);
  EXPECT_EQ(Utf8(ui.field(Field::kChecked)), "2");
  EXPECT_EQ(Utf8(ui.field(Field::kFound)), "1");
  // The status line changes at once; the figures wait for the first refresh.
  ASSERT_GE(ui.log().size(), 3u);
  EXPECT_EQ(ui.log()[1], "status: Начато сканирование");
  EXPECT_TRUE(ui.log()[2].starts_with("ask found: "));
}

// The same engine over a real folder standing for drive C:.
class PosixDriveRunTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::filesystem::path& relative, std::size_t size) {
    return folder_.Write(relative, std::string(size, 'x'));
  }

  testing::TempFolder folder_{"run"};
  const std::filesystem::path& root_ = folder_.path();
};

TEST_F(PosixDriveRunTest, WholeRunDeletesOnlyWhatWasAgreed) {
  Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
  ASSERT_TRUE(code_page);
  const auto help = Write("windows/system32/help.hta", 5000);
  const auto kept = Write("windows/temp/ma1.tmp.exe", 10);
  const auto clean = Write("windows/notepad.exe", 10);
  std::filesystem::create_directories(root_ / "Documents and Settings" / "Owner");
  Write("Program Files/Orvinta AV 2007/bd1.orv", 0);
  DriveMap drives;
  ASSERT_TRUE(drives.Map(u'C', root_));
  RecordingUi ui;
  ui.answers = {true, false};
  RunScan(HostFileSystemFactory(drives), ui, *code_page);

  EXPECT_FALSE(std::filesystem::exists(help));
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::exists(clean));
  std::vector<std::string> asks;
  for (const std::string& line : ui.log()) {
    if (line.starts_with("ask") || line.starts_with("delete ")) asks.push_back(line);
  }
  // ma1.tmp.exe is both a signature and a second extension.
  ASSERT_EQ(asks.size(), 4u);
  EXPECT_EQ(asks[0], "ask found: " + Utf8(kHelpHtaPrompt) + " -> yes");
  EXPECT_EQ(asks[1], "delete c:\\windows\\system32\\help.hta: ok");
  EXPECT_TRUE(asks[2].starts_with("ask found: C:\\Windows\\Temp\\ma1.tmp.exe  ")) << asks[2];
  EXPECT_TRUE(asks[3].starts_with("ask suspicious: C:\\Windows\\Temp\\ma1.tmp.exe   ")) << asks[3];
  EXPECT_EQ(Utf8(ui.field(Field::kChecked)), "3");
  EXPECT_EQ(Utf8(ui.field(Field::kFound)), "2");
  EXPECT_EQ(Utf8(ui.field(Field::kDeleted)), "1");
  EXPECT_EQ(Utf8(ui.field(Field::kSuspicious)), "1");
  EXPECT_EQ(ui.log().back(), "start shown");
}

}  // namespace
}  // namespace orvinta
