#include "app/console/console_options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace orvinta {
namespace {

std::expected<ConsoleOptions, EarlyExit> Parse(std::initializer_list<const char*> args) {
  std::vector<std::string> list(args.begin(), args.end());
  return ParseConsoleOptions(list);
}

std::string Joined(std::initializer_list<const char*> args) {
  std::string out;
  for (const char* a : args) out += std::string(a) + " ";
  return out;
}

struct GoodCase {
  std::initializer_list<const char*> args;
  std::vector<DriveMapping> drives;
  AnswerMode answer;
  std::string code_page;
  bool json;
};

TEST(ConsoleOptions, ReadsEveryOption) {
  // clang-format off
  const GoodCase cases[] = {
      {{}, {}, AnswerMode::kAsk, "WINDOWS-1251", false},
      {{"--drive", "C=/srv/xp"}, {{'C', "/srv/xp"}}, AnswerMode::kAsk, "WINDOWS-1251", false},
      {{"--drive", "c=/srv/xp", "--drive=a=/mnt/floppy"},
       {{'C', "/srv/xp"}, {'A', "/mnt/floppy"}},
       AnswerMode::kAsk,
       "WINDOWS-1251",
       false},
      {{"--drive", "C=/a=b"}, {{'C', "/a=b"}}, AnswerMode::kAsk, "WINDOWS-1251", false},
      {{"--answer", "yes"}, {}, AnswerMode::kYes, "WINDOWS-1251", false},
      {{"--answer=no"}, {}, AnswerMode::kNo, "WINDOWS-1251", false},
      {{"--answer", "ask"}, {}, AnswerMode::kAsk, "WINDOWS-1251", false},
      {{"--answer", "YES"}, {}, AnswerMode::kYes, "WINDOWS-1251", false},
      {{"--answer=No"}, {}, AnswerMode::kNo, "WINDOWS-1251", false},
      {{"--codepage", "CP1252", "--json"}, {}, AnswerMode::kAsk, "CP1252", true},
  };
  // clang-format on
  for (const GoodCase& c : cases) {
    auto options = Parse(c.args);
    ASSERT_TRUE(options.has_value()) << Joined(c.args) << ": " << options.error().text;
    EXPECT_EQ(options->drives, c.drives) << Joined(c.args);
    EXPECT_EQ(options->answer, c.answer) << Joined(c.args);
    EXPECT_EQ(options->code_page, c.code_page) << Joined(c.args);
    EXPECT_EQ(options->json, c.json) << Joined(c.args);
  }
}

struct ExitCase {
  std::initializer_list<const char*> args;
  int status;
  bool error;
  const char* says;
};

TEST(ConsoleOptions, HelpVersionAndBadOptionsEndEarly) {
  // clang-format off
  const ExitCase cases[] = {
      {{"--help"}, 0, false, "--drive"},
      {{"-h"}, 0, false, "--answer"},
      {{"--version"}, 0, false, "orvinta-scan 1.3"},
      {{"--answer", "maybe"}, 2, true, "--answer: must be ask, yes or no, not \"maybe\"\n"},
      {{"--answer", "1"}, 2, true, "--answer: must be ask, yes or no, not \"1\"\n"},
      {{"--answer"}, 2, true, "orvinta-scan: --answer needs a value\n"},
      {{"--drive", "C:/srv"}, 2, true, "L=DIR"},
      {{"--drive", "1=/srv"}, 2, true, "L=DIR"},
      {{"--drive", "C="}, 2, true, "L=DIR"},
      {{"--drive", "CD=/srv"}, 2, true, "L=DIR"},
      {{"--drive"}, 2, true, "orvinta-scan: --drive needs a value\n"},
      {{"--frobnicate"}, 2, true, "orvinta-scan: unknown option \"--frobnicate\"\n"},
      {{"stray"}, 2, true, "orvinta-scan: a NAME is taken only with --restore\n"},
      {{"--list", "/srv/q", "--restore", "/srv/q"}, 2, true, "orvinta-scan: --list and --restore go one at a time\n"},
      {{"--restore", "/srv/q", "--move", "/srv/p"}, 2, true, "orvinta-scan: --list and --restore scan nothing: they take no --move, --answer or --codepage\n"},
      {{"--list", "/srv/q", "--answer", "yes"}, 2, true, "--list and --restore scan nothing"},
      {{"--restore", "/srv/q", "--codepage", "CP1252"}, 2, true, "--list and --restore scan nothing"},
      {{"--move"}, 2, true, "orvinta-scan: --move needs a value\n"},
      {{"--answer", "No", "--move", "/srv/q"}, 2, true, "orvinta-scan: --move moves nothing with --answer no, which answers every finding No; leave out one of them\n"},
      {{"--move=/srv/q", "--answer=no"}, 2, true, "--move moves nothing"},
      {{"--move", "", "--answer", "yes"}, 2, true, "orvinta-scan: --move needs the name of a folder\n"},
      {{"--answer=yes", "--move="}, 2, true, "orvinta-scan: --move needs the name of a folder\n"},
      {{"--answer=yes", "--move=", "--json"}, 2, true, "orvinta-scan: --move needs the name of a folder\n"},
      {{"--answer=yes", "--", "--move="}, 2, true, "orvinta-scan: a NAME is taken only with --restore\n"},
      {{"--move", " \t"}, 2, true, "orvinta-scan: --move needs the name of a folder\n"},
  };
  // clang-format on
  for (const ExitCase& c : cases) {
    auto options = Parse(c.args);
    ASSERT_FALSE(options.has_value()) << Joined(c.args);
    EXPECT_EQ(options.error().status, c.status) << Joined(c.args);
    EXPECT_EQ(options.error().error, c.error) << Joined(c.args);
    EXPECT_NE(options.error().text.find(c.says), std::string::npos)
        << Joined(c.args) << ": " << options.error().text;
    EXPECT_TRUE(options.error().text.ends_with('\n')) << Joined(c.args);
  }
}

TEST(ConsoleOptions, ListAndRestoreTakeTheirFolderAndRestoreItsNames) {
  auto list = Parse({"--list", "/srv/q", "--json"});
  ASSERT_TRUE(list.has_value()) << list.error().text;
  EXPECT_EQ(list->list_folder, "/srv/q");
  EXPECT_EQ(list->restore_folder, std::nullopt);
  EXPECT_TRUE(list->json);
  auto restore = Parse({"--drive", "C=/srv/xp", "--restore", "/srv/q", "C:\\x.exe", "ab12"});
  ASSERT_TRUE(restore.has_value()) << restore.error().text;
  EXPECT_EQ(restore->restore_folder, "/srv/q");
  EXPECT_EQ(restore->restore_names, (std::vector<std::string>{"C:\\x.exe", "ab12"}));
  EXPECT_EQ(restore->drives, (std::vector<DriveMapping>{{'C', "/srv/xp"}}));
}

TEST(ConsoleOptions, MoveGoesWithAnswersThatCanBeYes) {
  for (const char* answer : {"ask", "yes"}) {
    auto options = Parse({"--move", "/srv/q", "--answer", answer});
    ASSERT_TRUE(options.has_value()) << answer << ": " << options.error().text;
    EXPECT_EQ(options->move_folder, "/srv/q") << answer;
  }
  // A folder named in letters other than Latin ones is no blank.
  for (const char* option : {"--move", "--list", "--restore"}) {
    auto options = Parse({option, "папка"});
    ASSERT_TRUE(options.has_value()) << option << ": " << options.error().text;
    EXPECT_EQ(options->move_folder.value_or(options->list_folder.value_or(
                  options->restore_folder.value_or(""))),
              "папка")
        << option;
  }
}

// The help letter for letter: each option with what it takes and a sentence on what it does.
// Each build tells of its own host: where the drives come from, what a stored file is.
TEST(ConsoleOptions, HelpTellsEachOptionInASentence) {
#ifdef _WIN32
  constexpr const char* kDrives =
      "Scans a Windows XP installation, with the rules of Orvinta AntiVirus 2007, and asks\n"
      "before deleting anything it finds.\n"
      "Without --drive C=DIR, every drive letter of this computer is mapped as it is, and C:\n"
      "is scanned; --move, --list and --restore then need the drives to scan named with\n"
      "--drive, and the move folder on another drive.\n";
  constexpr const char* kDriveOption =
      "  --drive L=DIR ...     Maps drive letter L (either case) onto the folder DIR (E:\\ for\n"
      "                        a disk attached as E:); repeat it for more drives.\n";
  constexpr const char* kMoveOption =
      "  --move DIR            Moves each file answered Yes into the folder DIR instead of\n"
      "                        deleting it, named by its SHA-256 with .orvq, and adds a line\n"
      "                        for it to DIR\\manifest.jsonl.\n";
#else
  constexpr const char* kDrives =
      "Scans a Windows XP installation whose drives are mapped onto host folders, with the\n"
      "rules of Orvinta AntiVirus 2007, and asks before deleting anything it finds.\n"
      "Without --drive C=DIR, the drives of the Wine prefix ($WINEPREFIX, else ~/.wine) are\n"
      "used (its dosdevices/ links; a link to the host's root folder is left out).\n";
  constexpr const char* kDriveOption =
      "  --drive L=DIR ...     Maps drive letter L (either case) onto the host folder DIR;\n"
      "                        repeat it for more drives.\n";
  constexpr const char* kMoveOption =
      "  --move DIR            Moves each file answered Yes into the folder DIR instead of\n"
      "                        deleting it, named by its SHA-256 with .orvq and without\n"
      "                        execute bits, and adds a line for it to DIR/manifest.jsonl.\n";
#endif
  const std::string help =
      std::string(kDrives) +
      "Exit status: 0 nothing was found, 1 at least one finding was put to the user, 2 the\n"
      "scan could not start, 3 the scan broke off before its end.\n"
      "Usage: orvinta-scan [OPTIONS] [NAME...]\n"
      "\n"
      "Positionals:\n"
      "  NAME ...              With --restore: only the files whose Windows path or SHA-256\n"
      "                        is named (every file not yet put back, without any).\n"
      "\n"
      "Options:\n"
      "  -h,--help             Prints this help and ends.\n"
      "  --version             Prints the program's version and ends.\n" +
      kDriveOption +
      "  --codepage NAME       Reads the two database files in the code page NAME\n"
      "                        (default WINDOWS-1251).\n" +
      kMoveOption +
      "  --answer ask|yes|no   Says how findings are answered: ask (the default) asks at a\n"
      "                        terminal, No being the default, or reads one line per finding\n"
      "                        from a pipe, where y, yes, д or да mean Yes; yes deletes every\n"
      "                        finding; no only reports.\n"
      "  --json                Writes JSON Lines, one event per line, to standard output.\n"
      "  --list DIR            Shows what the move folder DIR holds: each file's state, size,\n"
      "                        date, path and threat; scans nothing. DIR must lie outside the\n"
      "                        drives mapped (with --drive, only the drives it names).\n"
      "  --restore DIR         Puts files kept in the move folder DIR back where they were,\n"
      "                        on the drives --drive maps, never over anything; scans nothing.\n"
      "\n";
  auto help_exit = Parse({"--help"});
  ASSERT_FALSE(help_exit.has_value());
  EXPECT_EQ(help_exit.error().text, help);
}

}  // namespace
}  // namespace orvinta
