/*
 * Tests how the command line becomes either ScanOptions or an EarlyExit, and how start-up failures
 * are worded. Parse feeds argument lists to ParseCommandLine with one fixed CommandLine, so every
 * expected text carries the same program name and description. An EarlyExit carries console text,
 * an exit status and an error flag; BoxText gives the same message for a dialog box, and
 * LanguageScope switches the wording to Russian while it lives. Describe turns each StartFailure
 * into its English sentence, and OpenScanSetup and ToDriveMap turn options into a drive map, code
 * page and disposal, or into a failure.
 */
#include "app/common/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/common/front_end_texts.h"
#include "tests/support/temp_folder.h"

namespace orvinta {
namespace {

// The program name is what the version line and the "orvinta: " prefix of every English error echo
// back, and the description is what the help test searches for, so changing either means changing
// the expected texts below.
const CommandLine kWindowLike{.program = "orvinta", .description = Msg("A window.")};

// Copies the literal arguments into the vector of strings ParseCommandLine takes; an empty list
// gives an empty vector, which the defaults check below relies on.
std::expected<ScanOptions, EarlyExit> Parse(std::initializer_list<const char*> args) {
  return ParseCommandLine(kWindowLike, std::vector<std::string>(args.begin(), args.end()));
}

TEST(CommandLine, SharedOptionsNeedNoOptionsOfTheProgram) {
  // Mixes the separate and the "=" form of --drive; the letters come back upper-cased ('c' becomes
  // 'C') and in the order given, so the list is {C, A} and is not sorted.
  auto options =
      Parse({"--drive", "c=/srv/xp", "--drive=A=/mnt", "--codepage", "CP1252", "--move", "/srv/q"});
  ASSERT_TRUE(options.has_value()) << options.error().text;
  EXPECT_EQ(options->drives, (std::vector<DriveMapping>{{'C', "/srv/xp"}, {'A', "/mnt"}}));
  EXPECT_EQ(options->code_page, "CP1252");
  EXPECT_EQ(options->move_folder, "/srv/q");
  // With no arguments at all, the code page falls back to WINDOWS-1251 and no move folder is set.
  auto defaults = Parse({});
  ASSERT_TRUE(defaults.has_value());
  EXPECT_EQ(defaults->code_page, "WINDOWS-1251");
  EXPECT_EQ(defaults->move_folder, std::nullopt);
}

TEST(CommandLine, HelpAndVersionNameTheProgramAndTheSharedOptions) {
  // Help and version end early with status 0 and the error flag false, so a caller treats them as
  // a normal exit and not a failure.
  auto version = Parse({"--version"});
  ASSERT_FALSE(version.has_value());
  EXPECT_EQ(version.error().text, "orvinta 1.3\n");
  EXPECT_EQ(version.error().status, 0);
  EXPECT_FALSE(version.error().error);

  auto help = Parse({"--help"});
  ASSERT_FALSE(help.has_value());
  EXPECT_EQ(help.error().status, 0);
  // Each fragment is searched for inside the help text rather than compared whole, so other lines
  // and the order of options may change, but the padding up to the description column must match
  // exactly.
  for (const char* says :
       {"A window.", "  -h,--help             Prints this help and ends.\n",
        "  --version             Prints the program's version and ends.\n",
        "  --drive L=DIR ...     Maps drive letter L (either case) onto the host folder DIR;\n"
        "                        repeat it for more drives.\n",
        "  --codepage NAME       Reads the two database files in the code page NAME\n"
        "                        (default WINDOWS-1251).\n",
        "  --move DIR            Moves each file answered Yes into the folder DIR instead of\n"
        "                        deleting it, named by its SHA-256 with .orvq and without\n"
        "                        execute bits, and adds a line for it to DIR/manifest.jsonl.\n"}) {
    EXPECT_NE(help.error().text.find(says), std::string::npos) << says << help.error().text;
  }
}

TEST(CommandLine, BadOptionsEndWithTheFailureForStandardError) {
  // "C:/srv" has no '=' after the letter, so it is refused with status 2; the failure keeps the
  // raw value as its only name so that Describe can quote it back.
  auto drive = Parse({"--drive", "C:/srv"});
  ASSERT_FALSE(drive.has_value());
  EXPECT_EQ(drive.error().status, 2);
  EXPECT_TRUE(drive.error().error);
  EXPECT_EQ(drive.error().failure, (StartFailure{StartProblem::kBadDriveOption, {"C:/srv"}}));
  EXPECT_EQ(drive.error().text,
            "orvinta: --drive takes L=DIR, a drive letter and a folder, not \"C:/srv\"\n");

  // For an unknown option only the "orvinta: " prefix and the closing --help hint are pinned here;
  // the sentence between them is checked in OptionErrorsInOurOwnWordsInEitherLanguage.
  auto unknown = Parse({"--frobnicate"});
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().status, 2);
  EXPECT_EQ(unknown.error().failure.problem, StartProblem::kBadOption);
  EXPECT_TRUE(unknown.error().text.starts_with("orvinta: ")) << unknown.error().text;
  EXPECT_TRUE(unknown.error().text.ends_with("\nRun with --help for more information.\n"))
      << unknown.error().text;
}

// The window speaks Russian in its boxes: its help (each option over what it does), its
// version, and what was wrong with its command line, in our own words; the console says the
// same in English where its user speaks English, never in the option parser's.
TEST(CommandLine, TheWindowsHelpVersionAndOptionErrorsInRussian) {
  // The scope makes the texts Russian until it ends; BoxText then yields the dialog's wording,
  // which has no trailing newline, unlike the console text.
  const LanguageScope russian(Language::kRussian);
  auto help = Parse({"--help"});
  ASSERT_FALSE(help.has_value());
#ifdef _WIN32
  const std::string drives =
      "Без --drive C=DIR сопоставлены все диски\n"
      "компьютера и проверяется его диск C:.\n";
#else
  const std::string drives =
      "Без --drive C=DIR сопоставлены диски\n"
      "префикса Wine.\n";
#endif
  // Compared whole: each option stands on its own line with its description indented eight spaces
  // below it, in the order --drive, --codepage, --move, --version, -h.
  EXPECT_EQ(BoxText(help.error()),
            "Orvinta AntiVirus 2007 проверяет Windows XP,\n"
            "диски которой — папки этого компьютера.\n" +
                drives +
                "\n"
                "Параметры:\n"
                "--drive L=DIR\n"
                "        Сопоставляет букву диска L папке DIR;\n"
                "        для каждого диска — свой параметр.\n"
                "--codepage NAME\n"
                "        Кодовая страница файлов баз\n"
                "        (по умолчанию WINDOWS-1251).\n"
                "--move DIR\n"
                "        Переносит в папку DIR, а не удаляет,\n"
                "        файлы, на которые ответили «Да».\n"
                "--version\n"
                "        Показывает версию программы.\n"
                "-h, --help\n"
                "        Показывает эту справку.");
  auto version = Parse({"--version"});
  ASSERT_FALSE(version.has_value());
  EXPECT_EQ(BoxText(version.error()), "Orvinta AntiVirus 2007, версия 1.3");

}

TEST(CommandLine, OptionErrorsInOurOwnWordsInEitherLanguage) {
  // Each case holds the arguments and the expected first sentence in each language; the fixed
  // --help hint is appended inside the loop.
  struct Case {
    std::vector<std::string> args;
    const char* russian;
    const char* english;
  };
  // The second case shows two problems reported in one sentence, in argument order and joined by a
  // comma, rather than only the first.
  const Case cases[] = {
      {{"--frobnicate"}, "Ошибка в командной строке: неизвестный параметр «--frobnicate».",
       "orvinta: unknown option \"--frobnicate\""},
      {{"x", "-y"}, "Ошибка в командной строке: лишний аргумент «x», неизвестный параметр «-y».",
       "orvinta: unexpected argument \"x\", unknown option \"-y\""},
      {{"--drive"}, "Ошибка в командной строке: параметру --drive нужно значение.",
       "orvinta: --drive needs a value"},
      {{"--codepage", "a", "--codepage", "b"},
       "Ошибка в командной строке: параметр --codepage указан больше одного раза.",
       "orvinta: --codepage is given more than once"},
  };
  for (const Case& c : cases) {
    {
      const LanguageScope russian(Language::kRussian);
      auto parsed = ParseCommandLine(kWindowLike, c.args);
      ASSERT_FALSE(parsed.has_value()) << c.russian;
      EXPECT_EQ(parsed.error().status, 2);
      EXPECT_EQ(BoxText(parsed.error()),
                std::string(c.russian) +
                    "\nЗапустите программу с --help, чтобы увидеть её параметры.");
    }
    auto parsed = ParseCommandLine(kWindowLike, c.args);
    ASSERT_FALSE(parsed.has_value()) << c.english;
    // The English console text is the sentence, a newline, the --help hint and a final newline.
    EXPECT_EQ(parsed.error().text,
              std::string(c.english) + "\nRun with --help for more information.\n");
  }
}

// Every start-up failure as the console says it, letter for letter.
TEST(StartFailure, EnglishWordsOfEveryProblem) {
  // The table needs exactly one row per StartProblem: after the loop its size is compared with
  // front_end_texts::kStartMessages, so a new problem without a row here fails the test.
  struct Case {
    StartFailure failure;
    const char* says;
  };
  // clang-format off
  const Case cases[] = {
      {{StartProblem::kBadOption, {"x"}}, "x\nRun with --help for more information."},
      {{StartProblem::kBadDriveOption, {"C:/srv"}}, "--drive takes L=DIR, a drive letter and a folder, not \"C:/srv\""},
      {{StartProblem::kDriveMappedTwice, {"C:"}}, "drive C: is mapped more than once"},
      {{StartProblem::kDriveNotAFolder, {"/srv/x", "D:"}}, "the folder /srv/x given for drive D: is not a folder"},
      {{StartProblem::kDriveMissing, {"/srv/x", "D:"}}, "the folder /srv/x given for drive D: does not exist"},
      {{StartProblem::kNoDriveC, {}}, "no folder is mapped to drive C:. Map it with --drive C=DIR, where DIR holds the Windows drive (a Wine prefix's drive_c or a mounted Windows partition), or set WINEPREFIX to a Wine prefix whose dosdevices/c: leads to it."},
      {{StartProblem::kNoDriveCInPrefix, {"/home/u/.wine"}}, "no folder is mapped to drive C:. Map it with --drive C=DIR, where DIR holds the Windows drive (a Wine prefix's drive_c or a mounted Windows partition), or set WINEPREFIX to a Wine prefix whose dosdevices/c: leads to it (looked in /home/u/.wine)."},
      {{StartProblem::kCannotMapDrive, {"1:"}}, "cannot map drive 1:"},
      {{StartProblem::kBadCodePage, {"UTF-8"}}, "unknown or multi-byte code page UTF-8"},
      {{StartProblem::kNoCodePageName, {}}, "--codepage needs the name of a code page, such as WINDOWS-1251"},
      {{StartProblem::kDriveUnreadable, {"/srv/x", "C:", "Permission denied"}}, "the folder /srv/x given for drive C: cannot be read: Permission denied"},
      {{StartProblem::kOutOfMemory, {}}, "not enough memory to start the scan"},
      {{StartProblem::kStartError, {"bad lock"}}, "the scan could not start: bad lock"},
      {{StartProblem::kScanOutOfMemory, {}}, "the scan broke off: not enough memory. What was deleted before stays deleted; the rest was not checked."},
      {{StartProblem::kScanError, {"bad lock"}}, "the scan broke off: bad lock. What was deleted before stays deleted; the rest was not checked."},
      {{StartProblem::kBadMoveFolder, {"/srv/q", "it is not a folder"}}, "cannot move files into /srv/q: it is not a folder"},
      {{StartProblem::kMoveAnswersNo, {}}, "--move moves nothing with --answer no, which answers every finding No; leave out one of them"},
      {{StartProblem::kNoFolderName, {"--move"}}, "--move needs the name of a folder"},
      {{StartProblem::kBlankRestoreName, {}}, "a NAME after --restore is a Windows path or a SHA-256, not a blank"},
      {{StartProblem::kBadKeptFolder, {"/srv/q", "it does not exist"}}, "cannot use the move folder /srv/q: it does not exist"},
      {{StartProblem::kDatabasesMissing, {"C:\\a\\bd.orv", "/srv/xp"}}, "cannot start without C:\\a\\bd.orv: not found on drive C:, the folder /srv/xp; the databases come with Orvinta AntiVirus 2007 installed on the scanned Windows"},
      {{StartProblem::kDatabaseUnread, {"C:\\a\\bd.orv", "/srv/xp", "Permission denied"}}, "cannot start: C:\\a\\bd.orv on drive C:, the folder /srv/xp, cannot be read: Permission denied"},
      {{StartProblem::kReportBroken, {"Broken pipe"}}, "the scan broke off: its report could not be written (standard output: Broken pipe), so nothing more was deleted or moved. What was deleted before stays deleted; the rest was not checked."},
      {{StartProblem::kScanStopped, {"SIGTERM"}}, "the scan was stopped by SIGTERM between two files. What was deleted before stays deleted; the rest was not checked."},
      {{StartProblem::kListingBroken, {"Broken pipe"}}, "the listing broke off: its output could not be written (standard output: Broken pipe)"},
      {{StartProblem::kRestoreBroken, {"Broken pipe"}}, "the restore broke off: its report could not be written (standard output: Broken pipe), so nothing more was put back. What was put back before stays back."},
      {{StartProblem::kRestoreStopped, {"SIGINT"}}, "the restore was stopped by SIGINT between two files. What was put back before stays back."},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Streams the problem's number so that a failing row can be found in the table.
    EXPECT_EQ(Describe(c.failure), c.says) << static_cast<int>(c.failure.problem);
  }
  // Every problem has its row.
  EXPECT_EQ(std::size(cases), std::size(front_end_texts::kStartMessages));
}

TEST(ScanSetup, FailsForADriveMapOrCodePageItCannotMake) {
  // A real folder, so mapping C onto it passes the folder checks and only the code page decides
  // the first outcome.
  const std::string here = std::filesystem::temp_directory_path().string();
  // A WINEPREFIX that leads nowhere and no home folder, so nothing can be filled in from a Wine
  // prefix.
  const WineEnvironment nowhere{"/nonexistent-prefix", std::nullopt};

  // A multi-byte code page is refused as kBadCodePage, with the page's name as the failure's only
  // name.
  auto page = OpenScanSetup({{{'C', here}}, "UTF-8"}, nowhere);
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), (StartFailure{StartProblem::kBadCodePage, {"UTF-8"}}));

  auto ok = OpenScanSetup({{{'C', here}}, "WINDOWS-1251"}, nowhere);
  ASSERT_TRUE(ok.has_value()) << Describe(ok.error());
  // make_fs is a factory; a working setup gives a non-null file system from it.
  EXPECT_NE(ok->make_fs(), nullptr);

  // With no move folder given, files answered Yes are deleted.
  EXPECT_EQ(ok->disposal, Disposal::kDelete);

  // ToDriveMap takes only letters: '1' fails as kCannotMapDrive, named "1:" the way a drive would
  // be.
  const DriveMapping not_a_letter[] = {{'1', here}};
  auto map = ToDriveMap(not_a_letter);
  ASSERT_FALSE(map.has_value());
  EXPECT_EQ(map.error(), (StartFailure{StartProblem::kCannotMapDrive, {"1:"}}));
}

// A move folder is made outside the drives, or refused with the platform's reason; a scan
// with one moves what is answered Yes.
TEST(ScanSetup, MakesTheMoveFolderOnlyOutsideTheDrives) {
  // A fresh temporary folder, with a subfolder c that serves as drive C.
  const testing::TempFolder folder("setup");
  const std::filesystem::path drive = folder.path() / "c";
  std::filesystem::create_directory(drive);
  const WineEnvironment nowhere{"/nonexistent-prefix", std::nullopt};
  const std::string inside = (drive / "q").string();

  // The third field is the move folder; one inside drive C's folder is refused with the reason
  // naming the drive, and it is not made, as the next check shows.
  auto refused = OpenScanSetup({{{'C', drive}}, "WINDOWS-1251", inside}, nowhere);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(),
            (StartFailure{StartProblem::kBadMoveFolder,
                          {inside, "it lies inside the folder of drive C:"}}));
  EXPECT_FALSE(std::filesystem::exists(inside));

  const std::string outside = (folder.path() / "q").string();
  // A folder beside the drive is accepted: setup creates it with an empty-start manifest.jsonl in
  // it and switches disposal to kMove.
  auto ok = OpenScanSetup({{{'C', drive}}, "WINDOWS-1251", outside}, nowhere);
  ASSERT_TRUE(ok.has_value()) << Describe(ok.error());
  EXPECT_EQ(ok->disposal, Disposal::kMove);
  EXPECT_TRUE(std::filesystem::is_directory(outside));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "q" / "manifest.jsonl"));
}

}  // namespace
}  // namespace orvinta
