// The window program from a terminal: what it says before any window can open.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace orvinta {
namespace {

// No display variable at all: the program cannot open its window.
testing::ProgramRun RunWindowProgram(const testing::TempFolder& folder,
                                     std::vector<std::string> args,
                                     std::vector<std::string> env = {}) {
  // HOME is added after the caller's entries, so every run has its home in the test's own folder
  // along with any LANG a case passes.
  env.push_back("HOME=" + folder.path().string());
  // args and env are taken by value and moved on, since this function does not use them again.
  return testing::RunProgram(folder, ORVINTA_WINDOW_BINARY, std::move(args), std::move(env));
}

// Both options are expected to end with status 0 and their text on standard output, even though no
// window can open.
TEST(OrvintaProgram, HelpAndVersionWithoutADisplay) {
  const testing::TempFolder folder("window");
  const testing::ProgramRun version = RunWindowProgram(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  // The version line is compared whole, newline included.
  EXPECT_EQ(version.out, "orvinta 1.3\n");

  const testing::ProgramRun help = RunWindowProgram(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  // The help is compared exactly, with its column alignment and trailing blank line, so any change
  // to an option's wording must be made here too.
  EXPECT_EQ(help.out,
            "Orvinta AntiVirus 2007: scans a Windows XP installation whose drives are host "
            "folders.\n"
            "Usage: orvinta [OPTIONS]\n"
            "\n"
            "Options:\n"
            "  -h,--help             Prints this help and ends.\n"
            "  --version             Prints the program's version and ends.\n"
            "  --drive L=DIR ...     Maps drive letter L (either case) onto the host folder DIR;\n"
            "                        repeat it for more drives.\n"
            "  --codepage NAME       Reads the two database files in the code page NAME\n"
            "                        (default WINDOWS-1251).\n"
            "  --move DIR            Moves each file answered Yes into the folder DIR instead of\n"
            "                        deleting it, named by its SHA-256 with .orvq and without\n"
            "                        execute bits, and adds a line for it to DIR/manifest.jsonl.\n"
            "\n");
}

TEST(OrvintaProgram, NoDisplayEndsWithTwoAndSaysWhere) {
  const testing::TempFolder folder("window");
  // The folder serves as drive C, so the only thing missing for the window is the display.
  const testing::ProgramRun run =
      RunWindowProgram(folder, {"--drive", "C=" + folder.path().string()});
  // Status 2 with nothing on standard output: the only output is the line on standard error.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "orvinta: no display to open the window on; orvinta-scan scans from a terminal.\n");
}

// What it says on the terminal is in the user's language, in the same words as orvinta-scan's
// for the same things; the window itself and its boxes are Russian for everyone.
TEST(OrvintaProgram, TheTerminalHearsTheUsersLanguage) {
  const testing::TempFolder folder("window");
  // The locale is a whole environment entry, passed as the only variable the case adds.
  struct Case {
    std::string locale;
    std::string help_line;   // a line of --help, whole
    std::string no_display;  // standard error without a display
  };
  const Case cases[] = {
      {"LANG=ru_RU.UTF-8", "  -h,--help             Выводит эту справку и завершается.\n",
       "orvinta: нет дисплея, чтобы открыть окно; проверить из терминала можно программой "
       "orvinta-scan.\n"},
      {"LANG=C", "  -h,--help             Prints this help and ends.\n",
       "orvinta: no display to open the window on; orvinta-scan scans from a terminal.\n"},
  };
  // Each locale is checked both for --help and for the no-display run, so both texts follow LANG.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const testing::ProgramRun help = RunWindowProgram(folder, {"--help"}, {c.locale});
    EXPECT_EQ(help.status, 0);
    // Here only one line is looked for, not the whole help; exact equality is kept for the English
    // test.
    EXPECT_NE(help.out.find(c.help_line), std::string::npos) << help.out;
    const testing::ProgramRun run =
        RunWindowProgram(folder, {"--drive", "C=" + folder.path().string()}, {c.locale});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.no_display);
  }
  // Further Russian lines, the usage line and --codepage, show that more than the first option is
  // translated.
  const testing::ProgramRun russian = RunWindowProgram(folder, {"--help"}, {"LANG=ru_RU.UTF-8"});
  EXPECT_NE(russian.out.find("Использование: orvinta [ПАРАМЕТРЫ]\n"), std::string::npos)
      << russian.out;
  EXPECT_NE(russian.out.find("  --codepage NAME       Читает два файла баз в кодовой странице "
                             "NAME\n"),
            std::string::npos)
      << russian.out;
}

}  // namespace
}  // namespace orvinta
