// Whole runs of the built orvinta-scan binary on a temporary drive C:.
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/console/scan_run_fixture.h"

namespace orvinta {
namespace {

constexpr const char* kIntegrityWarning =
    "Нарушение целостности программы! Возможно изменение параметров вредоносным ПО. Рекомендуется "
    "переустановить программу.";

TEST_F(OrvintaScanTest, TypicalEventAnsweredYesDeletesTheFile) {
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<json> want = {
      {{"event", "database"}, {"text", "Антивирусная база: База"}},
      {{"event", "prompt"}, {"kind", "found"}, {"text", kTypicalPrompt}, {"answer", "yes"}},
      {{"event", "delete"},
       {"path", "c:\\windows\\system32\\help.hta"},
       {"shown_path", "C:\\Windows\\System32\\help.hta"},
       {"ok", true}},
      {{"event", "message"}, {"icon", "information"}, {"text", "Сканирование успешно завершено."}},
      {{"event", "figures"},
       {"checked", "1"},
       {"found", "1"},
       {"suspicious", "0"},
       {"deleted", "1"},
       {"status", "Сканирование завершено"}},
  };
  EXPECT_EQ(run.events(), want) << run.out;
  EXPECT_FALSE(fs::exists(help_hta()));
}

// The one line a report that cannot be written leaves on standard error.
std::string ReportBrokenLine(std::string_view why) {
  return "orvinta-scan: the scan broke off: its report could not be written (standard output: " +
         std::string(why) +
         "), so nothing more was deleted or moved. What was deleted before stays deleted; the "
         "rest was not checked.\n";
}

// The report is the record: to a full device, not a line of it gets out, so nothing leaves
// the drive, whatever the answers, and the scan ends as broken off.
TEST_F(OrvintaScanTest, AReportToAFullDeviceDeletesNothing) {
  const fs::path moved = root_ / "moved";
  struct Case {
    std::vector<std::string> own;
    const char* redirect;
    const char* why;
  };
  const Case cases[] = {
      {{"--json"}, ">/dev/full", "No space left on device"},
      {{}, ">/dev/full", "No space left on device"},
      {{"--json", "--move", moved.string()}, ">/dev/full", "No space left on device"},
      {{"--json"}, ">&-", "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-c",
                                     std::string("exec \"$0\" \"$@\" ") + c.redirect,
                                     ORVINTA_SCAN_BINARY,
                                     "--drive",
                                     drive_option(),
                                     "--answer",
                                     "yes"};
    args.insert(args.end(), c.own.begin(), c.own.end());
    const testing::ProgramRun run = testing::RunProgram(
        folder_, "/bin/sh", args,
        {"WINEPREFIX=" + (root_ / "no-prefix").string(), "HOME=" + root_.string()});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.err, ReportBrokenLine(c.why));
    EXPECT_TRUE(fs::exists(help_hta()));
  }
  EXPECT_FALSE(fs::exists(moved / kHelpHtaStoredName));
}

// A program driving the scan through two pipes reads each question before the scan waits for
// its answer, and answers only what it has read: a JSON "question" event, or a readable line
// ending in the hint, with the answer under it once given.
TEST_F(OrvintaScanTest, EachQuestionIsOutBeforeItsAnswerIsRead) {
  const fs::path avserve = folder_.Write("drive/windows/system32/avserve_up.exe", "x");
  const std::string avserve_prompt =
      "C:\\Windows\\System32\\avserve_up.exe  возможно   Worm.N.B.Sasser.2.a.1. Удалить?";
  for (const bool json_report : {true, false}) {
    SCOPED_TRACE(json_report ? "JSON" : "readable");
    folder_.Write("drive/windows/system32/avserve_up.exe", "x");
    folder_.Write("drive/windows/system32/help.hta", std::string(5000, 'x'));
    std::vector<std::string> args = {"--drive", drive_option()};
    if (json_report) args.push_back("--json");
    auto scan = Start(args);
    std::vector<std::string> questions;
    for (std::optional<std::string> line;
         questions.size() < 2 && (line = scan->ReadLine(std::chrono::seconds(5)));) {
      if (json_report) {
        const json event = json::parse(*line);
        if (event["event"] != "question") continue;
        EXPECT_EQ(event["kind"], "found");
        questions.push_back(event["text"]);
      } else if (line->ends_with(" [y/N]")) {
        questions.push_back(line->substr(0, line->size() - 6));
      } else {
        continue;
      }
      scan->Write(questions.size() == 1 ? "y\n" : "n\n");  // only now, the question read
    }
    EXPECT_EQ(questions, (std::vector<std::string>{avserve_prompt, kTypicalPrompt}));
    const testing::ProgramRun run = scan->Wait();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(fs::exists(avserve));
    EXPECT_TRUE(fs::exists(help_hta()));
    if (!json_report) {
      EXPECT_NE(run.out.find("    [No]\n(i) "), std::string::npos) << run.out;
    }
  }
}

// A reader that means to leave after the first question leaves having answered it: the scan
// stops at its next line, and the answers sent blind after it take nothing more.
TEST_F(OrvintaScanTest, AReaderThatLeavesAfterTheFirstQuestionCostsAtMostThatFile) {
  ASSERT_NO_FATAL_FAILURE(MakeDemoDrive());
  const auto count_files = [&] {
    return std::ranges::count_if(fs::recursive_directory_iterator(drive_),
                                 [](const fs::directory_entry& e) { return e.is_regular_file(); });
  };
  const auto files = count_files();
  auto scan = Start({"--drive", drive_option(), "--json"});
  bool asked = false;
  for (std::optional<std::string> line; !asked && (line = scan->ReadLine(std::chrono::seconds(5)));)
    asked = line->find("\"event\":\"question\"") != std::string::npos;
  ASSERT_TRUE(asked);
  scan->Write("y\n");
  scan->CloseOutput();
  for (int i = 0; i < 50; ++i) scan->Write("y\n");
  const testing::ProgramRun run = scan->Wait();
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_GE(count_files(), files - 1);
}

// A reader that goes away: the next line of the report fails to reach it, and the scan
// stops there. What was announced and done before stays done; nothing after it is touched.
TEST_F(OrvintaScanTest, AReaderThatGoesAwayStopsTheScanAtTheNextLine) {
  const fs::path avserve = folder_.Write("drive/windows/system32/avserve_up.exe", "x");
  for (const bool first_done : {false, true}) {
    SCOPED_TRACE(first_done ? "gone after the first delete" : "gone after the first byte");
    folder_.Write("drive/windows/system32/avserve_up.exe", "x");
    auto scan = Start({"--drive", drive_option(), "--json"});
    if (first_done) {
      scan->Write("y\n");
      for (std::optional<std::string> line; (line = scan->ReadLine());)
        if (line->find("\"event\":\"delete\"") != std::string::npos) break;
    } else {
      EXPECT_EQ(scan->ReadBytes(1), "{");
    }
    scan->CloseOutput();
    scan->Write("y\n");  // the answer to the prompt the scan is waiting at
    const testing::ProgramRun run = scan->Wait();
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.err, ReportBrokenLine("Broken pipe"));
    EXPECT_EQ(fs::exists(avserve), !first_done);
    EXPECT_TRUE(fs::exists(help_hta()));
  }
}

// Two names of one file, both answered Yes: deleting the first changes the file's
// status-change time, but the second is still the very file that was shown, and goes too.
TEST_F(OrvintaScanTest, TwoHardLinksAnsweredYesAreBothGone) {
  const fs::path avserve = drive_ / "windows/system32/avserve_up.exe";
  const fs::path moved = root_ / "moved";
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "moved" : "deleted");
    folder_.Write("drive/windows/system32/help.hta", std::string(5000, 'x'));
    fs::remove(avserve);
    fs::create_hard_link(help_hta(), avserve);
    std::vector<std::string> args = {"--drive", drive_option(), "--answer", "yes", "--json"};
    if (move) args.insert(args.end(), {"--move", moved.string()});
    RunResult run = Run(args);
    EXPECT_EQ(run.status, 1) << run.err;
    std::vector<json> events = run.events();
    ASSERT_EQ(events.size(), 7u) << run.out;
    EXPECT_EQ(events[2]["ok"], true) << events[2];
    EXPECT_EQ(events[4]["ok"], true) << events[4];
    EXPECT_EQ(events[6]["deleted"], "2");
    EXPECT_FALSE(fs::exists(avserve));
    EXPECT_FALSE(fs::exists(help_hta()));
  }
  EXPECT_EQ(fs::file_size(moved / kHelpHtaStoredName), 5000u);
}

// The other name replaced by a new file once the first is gone: that one was never shown,
// and stays.
TEST_F(OrvintaScanTest, AHardLinkReplacedAfterTheFirstDeleteIsKept) {
  const fs::path avserve = drive_ / "windows/system32/avserve_up.exe";
  fs::create_hard_link(help_hta(), avserve);
  auto scan = Start({"--drive", drive_option(), "--json"});
  scan->Write("y\n");
  for (std::optional<std::string> line; (line = scan->ReadLine());)
    if (line->find("\"event\":\"delete\"") != std::string::npos) break;
  const fs::path fresh = folder_.Write("drive/windows/system32/new", std::string(5000, 'n'));
  fs::rename(fresh, help_hta());
  scan->Write("y\n");
  const testing::ProgramRun run = scan->Wait();
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("\"error\":\"файл заменён после проверки\""), std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(avserve));
  EXPECT_EQ(fs::file_size(help_hta()), 5000u);
}

TEST_F(OrvintaScanTest, ClosedInputAnswersNo) {
  RunResult run = Run({"--drive", drive_option(), "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 5u) << run.out;
  EXPECT_EQ(events[1]["event"], "question");
  EXPECT_EQ(events[2]["text"], kTypicalPrompt);
  EXPECT_EQ(events[2]["answer"], "no");
  EXPECT_EQ(events[4]["deleted"], "0");
  EXPECT_TRUE(fs::exists(help_hta()));
}

TEST_F(OrvintaScanTest, PipedLinesAnswerInOrder) {
  folder_.Write("drive/windows/system32/avserve_up.exe", "x");  // listed before help.hta
  RunResult run = Run({"--drive", drive_option(), "--json"}, "нет\nДа\n");
  ExpectNoThenYes(run);
}

// A database missing, or bd.orv unreadable: the integrity warning is the report, and one line
// on standard error names the files and the folder they were looked for in.
TEST_F(OrvintaScanTest, MissingDatabaseCannotStartAndSaysWhereItLooked) {
  const fs::path install = drive_ / "Program Files/Orvinta AV 2007";
  const std::string bd = "C:\\Program Files\\Orvinta AV 2007\\bd.orv";
  const std::string bd1 = "C:\\Program Files\\Orvinta AV 2007\\bd1.orv";
  const std::string where = ": not found on drive C:, the folder " + drive_.string() +
                            "; the databases come with Orvinta AntiVirus 2007 installed on "
                            "the scanned Windows\n";
  struct Case {
    std::vector<const char*> removed;
    bool unreadable_bd;
    std::string says;
  };
  const Case cases[] = {
      {{"bd1.orv"}, false, "orvinta-scan: cannot start without " + bd1 + where},
      {{"bd.orv"}, false, "orvinta-scan: cannot start without " + bd + where},
      {{"bd.orv", "bd1.orv"},
       false,
       "orvinta-scan: cannot start without " + bd + " and " + bd1 + where},
      {{},
       true,
       "orvinta-scan: cannot start: " + bd + " on drive C:, the folder " + drive_.string() +
           ", cannot be read: Permission denied\n"},
  };
  json warning = {{"event", "message"}, {"icon", "exclamation"}, {"text", kIntegrityWarning}};
  for (const Case& c : cases) {
    SetUp();
    for (const char* name : c.removed) fs::remove(install / name);
    if (c.unreadable_bd) fs::permissions(install / "bd.orv", fs::perms(0));
    const std::vector<std::string> args = {"--drive", drive_option(), "--answer", "yes", "--json"};
    RunResult run = c.unreadable_bd ? RunUnprivileged(args) : Run(args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.events(), std::vector<json>{warning}) << run.out;
    EXPECT_EQ(run.err, c.says);
    EXPECT_TRUE(fs::exists(help_hta()));
  }
}

// Answers on a pipe: a line longer than 4 KiB (here 1 MiB) is No, however it starts, and
// the next line answers the next prompt.
TEST_F(OrvintaScanTest, AnOverlongAnswerLineOnAPipeIsNo) {
  folder_.Write("drive/windows/system32/avserve_up.exe", "x");  // listed before help.hta
  const fs::path answers = folder_.Write("answers", "yes" + std::string(1 << 20, ' ') + "\nyes\n");
  RunResult run = {testing::RunProgram(
      folder_, "/bin/sh",
      {"-c", "/bin/cat \"$1\" | exec \"$0\" --drive \"$2\" --json", ORVINTA_SCAN_BINARY,
       answers.string(), drive_option()},
      {"WINEPREFIX=" + (root_ / "no-prefix").string(), "HOME=" + root_.string()})};
  ExpectNoThenYes(run);
}

// Control characters in a file's name (ESC, CR, BS, DEL) reach neither the report nor the
// terminal raw; in a folder given with --drive neither.
TEST_F(OrvintaScanTest, ControlCharactersInNamesAreShownEscaped) {
  const std::string raw = "a\x1b[2K\rb\bc\x7f.exe";
  folder_.Write("drive/" + raw, "x");
  folder_.Write("drive/Program Files/Orvinta AV 2007/bd1.orv", "C:\\" + raw + "#T.1#0##");
  const std::string shown = "C:\\a\\x1b[2K\\x0db\\x08c\\x7f.exe";
  RunResult run = Run({"--drive", drive_option()}, "y\ny\n", testing::ErrorStream::kTerminal);
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string both = run.out + run.err;
  EXPECT_NE(run.out.find(shown + "  возможно   T.1. Удалить? [y/N]\n    [Yes]\n"), std::string::npos)
      << both;
  EXPECT_EQ(both.find_first_of("\x08\x7f"), std::string::npos) << both;
  EXPECT_EQ(both.find("\x1b[2K"), std::string::npos) << both;
  EXPECT_FALSE(fs::exists(drive_ / raw));
  const RunResult bad = Run({"--drive", "C=" + (root_ / "no\x1b]0;x\x07where").string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("no\\x1b]0;x\\x07where"), std::string::npos) << bad.err;
}

// A sparse bd.orv of 40 GB: its first 64 KiB make the line, and the scan runs as usual.
TEST_F(OrvintaScanTest, AHugeBdOrvShowsItsStartAndTheScanRuns) {
  const fs::path bd = drive_ / "Program Files/Orvinta AV 2007/bd.orv";
  folder_.Write("drive/Program Files/Orvinta AV 2007/bd.orv", std::string(65535, 'v') + "wTAIL");
  fs::resize_file(bd, std::uintmax_t{40} << 30);
  RunResult run = Run({"--drive", drive_option(), "--answer", "no", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 4u) << run.err;
  EXPECT_EQ(events[0]["text"], "Антивирусная база: " + std::string(65535, 'v') + "w");
  EXPECT_EQ(events[1]["text"], kTypicalPrompt);
}

TEST_F(OrvintaScanTest, BadSetUpCannotStartAndTouchesNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // clang-format off
  const Case cases[] = {
      {{"--answer", "yes"}, "--drive C=DIR"},
      {{"--drive", "D=" + drive_.string(), "--answer", "yes"}, "--drive C=DIR"},
      {{"--drive", drive_option(), "--drive", "C=" + root_.string()}, "more than once"},
      {{"--drive", "C=" + (root_ / "nowhere").string()}, "nowhere"},
      {{"--drive", drive_option(), "--codepage", "NO-SUCH-PAGE"}, "NO-SUCH-PAGE"},
      {{"--drive", drive_option(), "--codepage", ""}, "--codepage needs the name of a code page, such as WINDOWS-1251\n"},
      {{"--drive", drive_option(), "--codepage", " "}, "--codepage needs the name of a code page, such as WINDOWS-1251\n"},
      {{"--drive", drive_option(), "--codepage=//"}, "unknown or multi-byte code page //\n"},
      {{"--drive", drive_option(), "--answer", "perhaps"}, "--answer"},
  };
  // clang-format on
  for (const Case& c : cases) {
    RunResult run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("orvinta-scan: ")) << run.err;
  }
  EXPECT_TRUE(fs::exists(help_hta()));
}

// An empty or blank folder, drive folder or NAME (an unset variable in a script) is no option
// left out: the program names the option and ends with 2 before it reads any drive, and a
// --list or --restore never becomes a scan, even one told to answer Yes.
TEST_F(OrvintaScanTest, AnEmptyOrBlankValueCannotStartAndTouchesNothing) {
  const std::string moved = (root_ / "moved").string();
  struct Case {
    std::vector<std::string> args;  // after --drive C=<the drive>
    std::string says;
  };
  // clang-format off
  const Case cases[] = {
      {{"--restore", "", "--answer", "yes"}, "orvinta-scan: --restore needs the name of a folder\n"},
      {{"--list", "", "--answer", "yes"}, "orvinta-scan: --list needs the name of a folder\n"},
      {{"--answer", "yes", "--restore", " \t"}, "orvinta-scan: --restore needs the name of a folder\n"},
      {{"--list", "\n", "--json"}, "orvinta-scan: --list needs the name of a folder\n"},
      {{"--move", "", "--answer", "yes"}, "orvinta-scan: --move needs the name of a folder\n"},
      {{"--answer", "yes", "--move", " "}, "orvinta-scan: --move needs the name of a folder\n"},
      {{"--answer", "yes", "--drive", "D="}, "orvinta-scan: --drive takes L=DIR, a drive letter and a folder, not \"D=\"\n"},
      {{"--answer", "yes", "--drive", "C="}, "orvinta-scan: --drive takes L=DIR, a drive letter and a folder, not \"C=\"\n"},
      // Given with "=", an empty value is as empty: the next argument is not taken for it.
      {{"--answer", "yes", "--move=", moved}, "orvinta-scan: --move needs the name of a folder\n"},
      {{"--list=", "--json"}, "orvinta-scan: --list needs the name of a folder\n"},
      {{"--restore=", "--json"}, "orvinta-scan: --restore needs the name of a folder\n"},
      {{"--answer", "yes", "--drive=", "C=" + drive_.string()}, "orvinta-scan: --drive takes L=DIR, a drive letter and a folder, not \"\"\n"},
      {{"--answer", "yes", "--drive=C="}, "orvinta-scan: --drive takes L=DIR, a drive letter and a folder, not \"C=\"\n"},
      {{"--codepage=", "--json"}, "orvinta-scan: --codepage needs the name of a code page, such as WINDOWS-1251\n"},
      {{"--answer=", "--json"}, "orvinta-scan: --answer: must be ask, yes or no, not \"\"\nRun with --help for more information.\n"},
      {{"--answer", "yes", "--drive", ""}, "orvinta-scan: --drive takes L=DIR, a drive letter and a folder, not \"\"\n"},
      {{"--answer", "yes", "--drive", "D=  "}, "orvinta-scan: --drive takes L=DIR, a drive letter and a folder, not \"D=  \"\n"},
      {{"--restore", moved, ""}, "orvinta-scan: a NAME after --restore is a Windows path or a SHA-256, not a blank\n"},
      {{"--restore", moved, "C:\\x.exe", " "}, "orvinta-scan: a NAME after --restore is a Windows path or a SHA-256, not a blank\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--drive", drive_option()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = Run(args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_EQ(run.err, c.says);
    ASSERT_TRUE(fs::exists(help_hta())) << c.says;
  }
  // Refused before any drive is looked at: a missing drive D: would be named otherwise.
  const RunResult run = Run({"--drive", "D=" + (root_ / "nowhere").string(), "--list", ""});
  EXPECT_EQ(run.err, "orvinta-scan: --list needs the name of a folder\n");
  EXPECT_FALSE(fs::exists(moved));
}

// A drive folder that exists but that the scan may not list, or not pass through, cannot
// start a scan: it is said so, not taken for an empty drive with its databases missing.
TEST_F(OrvintaScanTest, ADriveThatCannotBeReadCannotStart) {
  // Drive C: given by hand, or found through the Wine prefix's dosdevices/c:.
  fs::create_directories(root_ / "prefix/dosdevices");
  fs::create_directory_symlink(drive_, root_ / "prefix/dosdevices/c:");
  const std::vector<std::string> given = {"--drive", drive_option(), "--answer", "yes"};
  for (const bool by_prefix : {false, true}) {
    for (const fs::perms mode : {fs::perms(0), fs::perms(0311), fs::perms(0644)}) {
      const std::string what = "mode " + std::to_string(static_cast<int>(mode)) +
                               (by_prefix ? " through the prefix" : "");
      fs::permissions(drive_, mode);
      RunResult run =
          by_prefix ? RunUnprivileged({"--answer", "yes"}, "prefix") : RunUnprivileged(given);
      fs::permissions(drive_, fs::perms(0755));
      EXPECT_EQ(run.status, 2) << what;
      EXPECT_EQ(run.out, "") << what;
      EXPECT_EQ(run.err, "orvinta-scan: the folder " +
                             (by_prefix ? fs::canonical(drive_) : drive_).string() +
                             " given for drive C: cannot be read: Permission denied\n")
          << what;
      EXPECT_TRUE(fs::exists(help_hta())) << what;
    }
  }
}

// A drive folder behind one the user may not enter is not said to be no folder: it cannot be
// read, and the host says why.
TEST_F(OrvintaScanTest, ADriveBehindAFolderThatCannotBeEnteredCannotBeRead) {
  const fs::path locked = root_ / "locked";
  fs::create_directories(locked / "drive");
  for (const fs::perms mode : {fs::perms(0), fs::perms(0644)}) {
    fs::permissions(locked, mode);
    RunResult run = RunUnprivileged({"--drive", "C=" + (locked / "drive").string()});
    fs::permissions(locked, fs::perms(0755));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orvinta-scan: the folder " + (locked / "drive").string() +
                           " given for drive C: cannot be read: Permission denied\n");
  }
}

// A folder that may be passed through but not listed (mode 711): a record naming a file in
// it with the right letter case still finds it by a direct look-up; the sweep of the folder
// and a record in another case are named as unchecked, never passed as clean.
TEST_F(OrvintaScanTest, AFolderThatCannotBeListedStillAnswersExactNames) {
  folder_.Write("drive/windows/system32/sample.exe", "s");
  folder_.Write("drive/Program Files/Orvinta AV 2007/bd1.orv",
                "C:\\windows\\system32\\sample.exe#Trojan.Sample#0##"
                "C:\\windows\\system32\\SAMPLE.EXE#Trojan.Sample#0##");
  fs::permissions(drive_ / "windows/system32", fs::perms(0711));
  RunResult run = RunUnprivileged({"--drive", drive_option(), "--answer", "no"});
  fs::permissions(drive_ / "windows/system32", fs::perms(0755));
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("\n(i) ")),
            "Антивирусная база: База\n"
            "C:\\windows\\system32\\sample.exe  возможно   Trojan.Sample. Удалить? [No]\n"
            "(!) Не удалось проверить: C:\\windows\\system32: нет доступа; "
            "C:\\windows\\system32\\3787\\Tools_programs_shared: нет доступа; "
            "C:\\Windows\\System32\\I75-D2: нет доступа; C:\\windows\\System32\\ace: нет "
            "доступа; C:\\windows\\system32\\SAMPLE.EXE: нет доступа.")
      << run.out;
}

TEST_F(OrvintaScanTest, MoveKeepsTheFileAnsweredYesInTheFolderGiven) {
  const fs::path moved = root_ / "moved";
  RunResult run =
      Run({"--drive", drive_option(), "--answer", "yes", "--json", "--move", moved.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 5u) << run.out;
  const json want = {{"event", "delete"},
                     {"path", "c:\\windows\\system32\\help.hta"},
                     {"shown_path", "C:\\Windows\\System32\\help.hta"},
                     {"ok", true},
                     {"moved_to", (moved / kHelpHtaStoredName).string()}};
  EXPECT_EQ(events[2], want);
  EXPECT_EQ(events[4]["deleted"], "1");
  EXPECT_FALSE(fs::exists(help_hta()));
  EXPECT_EQ(fs::file_size(moved / kHelpHtaStoredName), 5000u);
  std::ifstream manifest(moved / "manifest.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(manifest, line));
  const json record = json::parse(line);
  EXPECT_EQ(record["path"], "c:\\windows\\system32\\help.hta");
  EXPECT_EQ(record["size"], 5000);
  EXPECT_EQ(record["threat"], "Worm.Email.VBS_KakWorm.6.a.1");
  EXPECT_EQ(record["question"], kTypicalPrompt);
  EXPECT_FALSE(std::getline(manifest, line));
}

TEST_F(OrvintaScanTest, MoveCannotStartWhereItWouldMoveNothingOrNowhere) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  std::ofstream(root_ / "a-file") << "x";
  // clang-format off
  const Case cases[] = {
      {{"--answer", "no", "--move", (root_ / "moved").string()},
       "orvinta-scan: --move moves nothing with --answer no, which answers every finding No; leave out one of them\n"},
      {{"--answer", "yes", "--move", (drive_ / "quarantine").string()},
       "orvinta-scan: cannot move files into " + (drive_ / "quarantine").string() + ": it lies inside the folder of drive C:\n"},
      {{"--answer", "yes", "--move", (root_ / "a-file").string()},
       "orvinta-scan: cannot move files into " + (root_ / "a-file").string() + ": it is not a folder\n"},
      {{"--answer", "yes", "--move", ""}, "orvinta-scan: --move needs the name of a folder\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--drive", drive_option()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = Run(args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.says);
  }
  EXPECT_TRUE(fs::exists(help_hta()));
  EXPECT_FALSE(fs::exists(root_ / "moved"));
  EXPECT_FALSE(fs::exists(drive_ / "quarantine"));
}

TEST_F(OrvintaScanTest, AKnownFolderThatIsALinkDeletesNothingThroughIt) {
  fs::remove(help_hta());
  const fs::path letter =
      folder_.Write("drive/Documents and Settings/Owner/My Documents/letter.doc", "mine");
  fs::create_symlink("../Documents and Settings/Owner/My Documents",
                     drive_ / "Program Files/hotbar");
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 6u) << run.out;
  EXPECT_EQ(events[1]["text"],
            "C:\\Program Files\\hotbar -обнаружена папка, созданная malware.  "
            "Spy.Tool.Hotbar.based  (уровень ПО - 1) файлы в этой папке 1 malware. Удалить?");
  EXPECT_EQ(events[2]["ok"], false);
  EXPECT_EQ(events[3]["text"],
            "Не удалось удалить C:\\Program Files\\hotbar\\letter.doc: путь проходит через ссылку "
            "на другую папку.");
  EXPECT_EQ(events[5]["deleted"], "0");
  EXPECT_TRUE(fs::exists(letter));
  EXPECT_TRUE(fs::is_symlink(drive_ / "Program Files/hotbar"));
}

TEST_F(OrvintaScanTest, AReadOnlyAttributeInALongValueKeepsTheFile) {
  // Samba's form: the text, a NUL, then a blob; here longer than any small buffer.
  const std::string value = std::string("0x21") + '\0' + std::string(400, '\x05');
  if (setxattr(help_hta().c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0)
    GTEST_SKIP() << "this host file system keeps no user extended attributes";
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 6u) << run.out;
  EXPECT_EQ(events[3]["text"],
            "Не удалось удалить C:\\Windows\\System32\\help.hta: файл только для чтения.");
  EXPECT_TRUE(fs::exists(help_hta()));
}

TEST_F(OrvintaScanTest, AFileWhoseAttributesCannotBeToldIsKept) {
  const std::string value = "0xZZ";
  if (setxattr(help_hta().c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0)
    GTEST_SKIP() << "this host file system keeps no user extended attributes";
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 6u) << run.out;
  EXPECT_EQ(events[1]["text"], kTypicalPrompt);
  EXPECT_EQ(events[3]["text"],
            "Не удалось удалить C:\\Windows\\System32\\help.hta: не удалось прочитать атрибуты "
            "файла.");
  EXPECT_TRUE(fs::exists(help_hta()));
}

// A failed delete's reason is followed by the host's own words for it, and by nothing when
// the refusal is the scanner's own (a read-only file): never by the path again. A file without
// the rights keeps "нет доступа", with a reason code of its own: no program uses it.
TEST_F(OrvintaScanTest, AFailedDeleteAddsTheHostsWordsOrNothing) {
  const fs::path system32 = drive_ / "windows/system32";
  struct Case {
    const char* what;
    fs::perms file_mode;
    fs::perms folder_mode;
    const char* reason;
    const char* code;
    std::optional<std::string> host_words;
  };
  const Case cases[] = {
      {"a read-only file", fs::perms(0444), fs::perms(0755), "файл только для чтения",
       "read_only", {}},
      {"a folder the user may not write in", fs::perms(0644), fs::perms(0555), "нет доступа",
       "access_denied", "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool json_report : {false, true}) {
      fs::permissions(help_hta(), c.file_mode);
      fs::permissions(system32, c.folder_mode);
      std::vector<std::string> args = {"--drive", drive_option(), "--answer", "yes"};
      if (json_report) args.push_back("--json");
      RunResult run = RunUnprivileged(args);
      fs::permissions(system32, fs::perms(0755));
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_TRUE(fs::exists(help_hta()));
      const std::string message =
          std::string("Не удалось удалить C:\\Windows\\System32\\help.hta: ") + c.reason + ".";
      if (!json_report) {
        const std::string want = "(!) " + message + "\n" +
                                 (c.host_words ? "    " + *c.host_words + "\n" : "") +
                                 "(i) Сканирование успешно завершено.\n";
        EXPECT_NE(run.out.find("[Yes]\n" + want), std::string::npos) << run.out;
        continue;
      }
      std::vector<json> events = run.events();
      ASSERT_EQ(events.size(), 6u) << run.out;
      json deletion = {{"event", "delete"},
                       {"path", "c:\\windows\\system32\\help.hta"},
                       {"shown_path", "C:\\Windows\\System32\\help.hta"},
                       {"ok", false},
                       {"reason", c.code},
                       {"error", c.reason}};
      if (c.host_words) deletion["detail"] = *c.host_words;
      EXPECT_EQ(events[2], deletion);
      EXPECT_EQ(events[3]["text"], message);
    }
  }
}

// A file asked about twice: only the last answer counts, and the report says so under the
// first, whatever it was; a Yes that stands moves the file once, under the last answer.
TEST_F(OrvintaScanTest, AFileAskedTwiceIsDecidedByItsLastAnswer) {
  fs::remove(help_hta());
  const fs::path twice = folder_.Write("drive/windows/system32/mscmippr-mscmippr.dll", "x");
  const std::string prompt =
      "C:\\Windows\\System32\\mscmippr-mscmippr.dll  возможно   Worm.EmailS,b.Warezov.11.r.1. "
      "Удалить?";
  const std::string note = "    not final: the next question about this file decides\n";
  const fs::path moved = root_ / "moved";
  struct Case {
    std::vector<std::string> own;
    std::optional<std::string> answers;
    std::string report;
    bool kept;
  };
  const Case cases[] = {
      // Answers read from a pipe: each question is out, with its hint, before its answer.
      {{}, "y\nn\n", prompt + " [y/N]\n    [Yes]\n" + note + prompt + " [y/N]\n    [No]\n", true},
      {{}, "n\ny\n", prompt + " [y/N]\n    [No]\n" + note + prompt + " [y/N]\n    [Yes]\n", false},
      {{"--answer", "yes", "--move", moved.string()},
       {},
       prompt + " [Yes]\n" + note + prompt + " [Yes]\n    moved to " + moved.string() +
           "/2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881.orvq\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    folder_.Write("drive/windows/system32/mscmippr-mscmippr.dll", "x");
    std::vector<std::string> args = {"--drive", drive_option()};
    args.insert(args.end(), c.own.begin(), c.own.end());
    RunResult run = Run(args, c.answers);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.out.starts_with("Антивирусная база: База\n" + c.report)) << run.out;
    EXPECT_EQ(fs::exists(twice), c.kept);
  }
  // In JSON the first question and its prompt say that its answer does not decide: a
  // program answering from the question knows it before it answers.
  folder_.Write("drive/windows/system32/mscmippr-mscmippr.dll", "x");
  RunResult run = Run({"--drive", drive_option(), "--json"}, "y\nn\n");
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 7u) << run.out;  // each prompt after its question
  EXPECT_EQ(events[1],
            (json{{"event", "question"}, {"kind", "found"}, {"text", prompt}, {"decides", false}}));
  EXPECT_EQ(events[3], (json{{"event", "question"}, {"kind", "found"}, {"text", prompt}}));
  EXPECT_EQ(events[2], (json{{"event", "prompt"},
                             {"kind", "found"},
                             {"text", prompt},
                             {"answer", "yes"},
                             {"decides", false}}));
  EXPECT_EQ(events[4],
            (json{{"event", "prompt"}, {"kind", "found"}, {"text", prompt}, {"answer", "no"}}));
  EXPECT_TRUE(fs::exists(twice));
}

TEST_F(OrvintaScanTest, CleanDriveEndsWithZeroAndASummary) {
  fs::remove(help_hta());
  RunResult run = Run({"--drive", drive_option()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Антивирусная база: База\n"
            "(i) Сканирование успешно завершено.\n"
            "\n"
            "Сканирование завершено\n"
            "Проверено\n"  // Label2: no file was checked, so it was never set
            "Обнаружено malware  0\n"
            "Подозрительных      0\n"
            "Удалено             0\n");
}

// The progress line goes to a terminal only, and never with --json; on a terminal it is
// drawn and taken off again before the report's end.
TEST_F(OrvintaScanTest, ProgressLineOnlyOnATerminal) {
  using testing::ErrorStream;
  struct Case {
    ErrorStream error_stream;
    bool json;
    bool progress;
  };
  const Case cases[] = {
      {ErrorStream::kFile, false, false},
      {ErrorStream::kPipe, false, false},
      {ErrorStream::kTerminal, true, false},
      {ErrorStream::kTerminal, false, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--drive", drive_option(), "--answer", "no"};
    if (c.json) args.push_back("--json");
    const RunResult run = Run(args, {}, c.error_stream);
    const std::string where = std::to_string(static_cast<int>(c.error_stream)) +
                              (c.json ? " with --json" : "") + ": " + run.err;
    EXPECT_EQ(run.status, 1) << where;
    if (!c.progress) {
      EXPECT_EQ(run.err, "") << where;
      continue;
    }
    // The first thing the scan reads is the profile listing, and it draws the line at once.
    EXPECT_TRUE(run.err.starts_with("\rfiles checked: 0 | C:\\Documents and Settings\x1b[K"))
        << where;
    EXPECT_TRUE(run.err.ends_with("\r\x1b[K")) << where;
  }
}

}  // namespace
}  // namespace orvinta
