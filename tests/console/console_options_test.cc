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
      {{"--answer", "maybe"}, 2, true, "--help"},
      {{"--answer"}, 2, true, "--answer"},
      {{"--drive", "C:/srv"}, 2, true, "L=DIR"},
      {{"--drive", "1=/srv"}, 2, true, "L=DIR"},
      {{"--drive", "C="}, 2, true, "L=DIR"},
      {{"--drive", "CD=/srv"}, 2, true, "L=DIR"},
      {{"--drive"}, 2, true, "--drive"},
      {{"--frobnicate"}, 2, true, "--frobnicate"},
      {{"stray"}, 2, true, "stray"},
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

TEST(ConsoleOptions, HelpDescribesTheProgramAndEveryOptionInItsWords) {
  auto help = Parse({"--help"});
  ASSERT_FALSE(help.has_value());
  // clang-format off
  const char* const says[] = {
      "Scans a Windows XP installation whose drives are mapped onto host folders, with the rules of Orvinta AntiVirus 2007, and asks before deleting anything it finds.\n"
      "Without --drive C=DIR, the drives of the Wine prefix ($WINEPREFIX, else ~/.wine) are used (its dosdevices/ links; a link to the host's root folder is left out).\n"
      "Exit status: 0 nothing was found, 1 at least one finding was put to the user, 2 the scan could not start.",
      "Map drive letter L (either case) onto the host folder DIR; repeatable",
      "Code page of the two database files",
      "ask: ask at a terminal (default No), else read one line per prompt (y, yes, д, да mean Yes); yes: delete every finding; no: report only",
      "Write JSON Lines events to standard output",
  };
  // clang-format on
  for (const char* text : says) {
    EXPECT_NE(help.error().text.find(text), std::string::npos) << text << "\n" << help.error().text;
  }
}

}  // namespace
}  // namespace orvinta
