// The programs' own texts: what the front ends say of themselves (option help, why a scan
// cannot start, the progress line), as distinct from the system's texts in scan/texts.h, which
// every front end shows letter for letter. Each is written in English and marked for the
// catalogue (translation.h): orvinta-scan says it in its user's language, the window in
// Russian. The captions of the window's boxes are Russian in every language.
#pragma once

#include <string_view>

#include "app/common/start_failure.h"
#include "app/common/translation.h"
#include "scan/scan_ui.h"

namespace orvinta::front_end_texts {

// Help of the options every front end takes, each a sentence; "\n" starts a line under the
// one before it. Each build tells of its own host.
inline constexpr Message kHelpHelp = Msg("Prints this help and ends.");
inline constexpr Message kVersionHelp = Msg("Prints the program's version and ends.");
inline constexpr Message kCodePageHelp =
    Msg("Reads the two database files in the code page NAME\n"
        "(default WINDOWS-1251).");
#ifdef _WIN32
inline constexpr Message kDriveHelp =
    Msg("Maps drive letter L (either case) onto the folder DIR (E:\\ for\n"
        "a disk attached as E:); repeat it for more drives.");
inline constexpr Message kMoveHelp =
    Msg("Moves each file answered Yes into the folder DIR instead of\n"
        "deleting it, named by its SHA-256 with .orvq, and adds a line\n"
        "for it to DIR\\manifest.jsonl.");
#else
inline constexpr Message kDriveHelp =
    Msg("Maps drive letter L (either case) onto the host folder DIR;\n"
        "repeat it for more drives.");
inline constexpr Message kMoveHelp =
    Msg("Moves each file answered Yes into the folder DIR instead of\n"
        "deleting it, named by its SHA-256 with .orvq and without\n"
        "execute bits, and adds a line for it to DIR/manifest.jsonl.");
#endif

// The words of the option parser's help around the options.
inline constexpr Message kUsageLabel = Msg("Usage");
inline constexpr Message kOptionsLabel = Msg("OPTIONS");
inline constexpr Message kOptionsGroup = Msg("Options");
inline constexpr Message kPositionalsLabel = Msg("Positionals");

// Help of orvinta-scan's own options. The answer words are what the user types, in any
// language.
inline constexpr std::string_view kAnswers = "ask|yes|no";
inline constexpr Message kBadAnswer = Msg("must be ask, yes or no, not \"{0}\"");
inline constexpr Message kAnswerHelp =
    Msg("Says how findings are answered: ask (the default) asks at a\n"
        "terminal, No being the default, or reads one line per finding\n"
        "from a pipe, where y, yes, д or да mean Yes; yes deletes every\n"
        "finding; no only reports.");
inline constexpr Message kJsonHelp =
    Msg("Writes JSON Lines, one event per line, to standard output.");
inline constexpr Message kListHelp =
    Msg("Shows what the move folder DIR holds: each file's state, size,\n"
        "date, path and threat; scans nothing. DIR must lie outside the\n"
        "drives mapped (with --drive, only the drives it names).");
inline constexpr Message kRestoreHelp =
    Msg("Puts files kept in the move folder DIR back where they were,\n"
        "on the drives --drive maps, never over anything; scans nothing.");
inline constexpr Message kListOrRestore = Msg("--list and --restore go one at a time");
inline constexpr Message kScansNothing =
    Msg("--list and --restore scan nothing: they take no --move, --answer or --codepage");
inline constexpr Message kNamesNeedRestore = Msg("a NAME is taken only with --restore");
inline constexpr Message kRestoreNamesHelp =
    Msg("With --restore: only the files whose Windows path or SHA-256\n"
        "is named (every file not yet put back, without any).");

// How each program describes itself in --help: where its drives come from without --drive
// (the Wine prefix on Linux, the computer's own drive letters on Windows), and its exits.
#ifdef _WIN32
inline constexpr Message kConsoleDescription =
    Msg("Scans a Windows XP installation, with the rules of Orvinta AntiVirus 2007, and asks\n"
        "before deleting anything it finds.\n"
        "Without --drive C=DIR, every drive letter of this computer is mapped as it is, and C:\n"
        "is scanned; --move, --list and --restore then need the drives to scan named with\n"
        "--drive, and the move folder on another drive.\n"
        "Exit status: 0 nothing was found, 1 at least one finding was put to the user, 2 the\n"
        "scan could not start, 3 the scan broke off before its end.");
#else
inline constexpr Message kConsoleDescription =
    Msg("Scans a Windows XP installation whose drives are mapped onto host folders, with the\n"
        "rules of Orvinta AntiVirus 2007, and asks before deleting anything it finds.\n"
        "Without --drive C=DIR, the drives of the Wine prefix ($WINEPREFIX, else ~/.wine) are\n"
        "used (its dosdevices/ links; a link to the host's root folder is left out).\n"
        "Exit status: 0 nothing was found, 1 at least one finding was put to the user, 2 the\n"
        "scan could not start, 3 the scan broke off before its end.");
#endif
inline constexpr Message kWindowDescription =
    Msg("Orvinta AntiVirus 2007: scans a Windows XP installation whose drives are host folders.");

// The progress line of orvinta-scan: "files checked: 1234 | script files | C:\...".
inline constexpr Message kFilesChecked = Msg("files checked: {0}");
inline constexpr std::string_view kProgressSeparator = " | ";
struct PassNameRow {
  ScanPass pass;
  Message name;
};
inline constexpr PassNameRow kPassNames[] = {
    {ScanPass::kFolderSweep, Msg("system folders")},
    {ScanPass::kKnownFolderCheck, Msg("known malware folders")},
    {ScanPass::kScriptSweep, Msg("script files")},
    {ScanPass::kDatabasePass, Msg("signature database")},
};
inline std::string_view PassName(ScanPass pass) {
  for (const PassNameRow& row : kPassNames) {
    if (row.pass == pass) return Translated(row.name);
  }
  return {};
}

// The window's word when it has nowhere to open.
inline constexpr Message kNoDisplay =
    Msg("no display to open the window on; orvinta-scan scans from a terminal.");

// Two names in a message, such as two files that are missing.
inline constexpr Message kBothNames = Msg("{0} and {1}");

// What an exception that says nothing of itself is called in a failure's message.
inline constexpr Message kUnknownError = Msg("unknown error");

// Why a scan cannot start: "{0}", "{1}", "{2}" are the failure's names, in order.
// clang-format off
inline constexpr StartMessage kStartMessages[] = {
    {StartProblem::kBadOption, Msg("{0}\nRun with --help for more information.")},
    {StartProblem::kBadDriveOption, Msg("--drive takes L=DIR, a drive letter and a folder, not \"{0}\"")},
    {StartProblem::kDriveMappedTwice, Msg("drive {0} is mapped more than once")},
    {StartProblem::kDriveNotAFolder, Msg("the folder {0} given for drive {1} is not a folder")},
    {StartProblem::kDriveMissing, Msg("the folder {0} given for drive {1} does not exist")},
    {StartProblem::kNoDriveC, Msg("no folder is mapped to drive C:. Map it with --drive C=DIR, where DIR holds the Windows drive (a Wine prefix's drive_c or a mounted Windows partition), or set WINEPREFIX to a Wine prefix whose dosdevices/c: leads to it.")},
    {StartProblem::kNoDriveCInPrefix, Msg("no folder is mapped to drive C:. Map it with --drive C=DIR, where DIR holds the Windows drive (a Wine prefix's drive_c or a mounted Windows partition), or set WINEPREFIX to a Wine prefix whose dosdevices/c: leads to it (looked in {0}).")},
    {StartProblem::kCannotMapDrive, Msg("cannot map drive {0}")},
    {StartProblem::kBadCodePage, Msg("unknown or multi-byte code page {0}")},
    {StartProblem::kNoCodePageName, Msg("--codepage needs the name of a code page, such as WINDOWS-1251")},
    {StartProblem::kDriveUnreadable, Msg("the folder {0} given for drive {1} cannot be read: {2}")},
    {StartProblem::kOutOfMemory, Msg("not enough memory to start the scan")},
    {StartProblem::kStartError, Msg("the scan could not start: {0}")},
    {StartProblem::kScanOutOfMemory, Msg("the scan broke off: not enough memory. What was deleted before stays deleted; the rest was not checked.")},
    {StartProblem::kScanError, Msg("the scan broke off: {0}. What was deleted before stays deleted; the rest was not checked.")},
    {StartProblem::kBadMoveFolder, Msg("cannot move files into {0}: {1}")},
    {StartProblem::kMoveAnswersNo, Msg("--move moves nothing with --answer no, which answers every finding No; leave out one of them")},
    {StartProblem::kNoFolderName, Msg("{0} needs the name of a folder")},
    {StartProblem::kBlankRestoreName, Msg("a NAME after --restore is a Windows path or a SHA-256, not a blank")},
    {StartProblem::kBadKeptFolder, Msg("cannot use the move folder {0}: {1}")},
    {StartProblem::kDatabasesMissing, Msg("cannot start without {0}: not found on drive C:, the folder {1}; the databases come with Orvinta AntiVirus 2007 installed on the scanned Windows")},
    {StartProblem::kDatabaseUnread, Msg("cannot start: {0} on drive C:, the folder {1}, cannot be read: {2}")},
    {StartProblem::kReportBroken, Msg("the scan broke off: its report could not be written (standard output: {0}), so nothing more was deleted or moved. What was deleted before stays deleted; the rest was not checked.")},
    {StartProblem::kScanStopped, Msg("the scan was stopped by {0} between two files. What was deleted before stays deleted; the rest was not checked.")},
    {StartProblem::kListingBroken, Msg("the listing broke off: its output could not be written (standard output: {0})")},
    {StartProblem::kRestoreBroken, Msg("the restore broke off: its report could not be written (standard output: {0}), so nothing more was put back. What was put back before stays back.")},
    {StartProblem::kRestoreStopped, Msg("the restore was stopped by {0} between two files. What was put back before stays back.")},
};
// clang-format on

// What was wrong with a command line, in our own words (the option parser has only English
// ones): the argument or option is put in.
inline constexpr Message kUnknownOption = Msg("unknown option \"{0}\"");
inline constexpr Message kExtraArgument = Msg("unexpected argument \"{0}\"");
inline constexpr Message kNeedsValue = Msg("{0} needs a value");
inline constexpr Message kGivenTwice = Msg("{0} is given more than once");
inline constexpr Message kUnparsed = Msg("cannot read the options: {0}");

// The native window's help and version, as its box shows them: what the program does and
// where its drives come from on this host, then each option on a line of its own and what it
// does under it, indented alike, so that the lines read as columns in any font. The lines, in
// every language, are short enough that a box of the narrowest measure breaks none of them.
#ifdef _WIN32
inline constexpr Message kWindowAbout =
    Msg("Orvinta AntiVirus 2007 scans a Windows XP\n"
        "installation whose drives are folders of this\n"
        "computer. Without --drive C=DIR, every drive\n"
        "of the computer is mapped, and its C: scanned.");
#else
inline constexpr Message kWindowAbout =
    Msg("Orvinta AntiVirus 2007 scans a Windows XP\n"
        "installation whose drives are folders of this\n"
        "computer. Without --drive C=DIR, the drives of\n"
        "the Wine prefix are mapped.");
#endif
inline constexpr Message kWindowOptions =
    Msg("Options:\n"
        "--drive L=DIR\n"
        "        Maps drive letter L onto the folder DIR;\n"
        "        one option for each drive.\n"
        "--codepage NAME\n"
        "        The code page of the database files\n"
        "        (default WINDOWS-1251).\n"
        "--move DIR\n"
        "        Moves the files answered Yes into the\n"
        "        folder DIR instead of deleting them.\n"
        "--version\n"
        "        Shows the program's version.\n"
        "-h, --help\n"
        "        Shows this help.");
inline constexpr Message kWindowVersion = Msg("Orvinta AntiVirus 2007, version {0}");

// The buttons of the window's boxes, whatever the system's language, and the one entry of
// the menu over a box's text. "&" underlines the letter after it, which answers the box
// (letter_answers.h).
inline constexpr std::string_view kYesCaption = "&Да";
inline constexpr std::string_view kNoCaption = "&Нет";
inline constexpr std::string_view kOkCaption = "OK";
inline constexpr std::string_view kCopyCaption = "Копировать";

}  // namespace orvinta::front_end_texts
