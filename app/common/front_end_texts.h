// The programs' own texts: what the front ends say of themselves (option help, why a scan
// cannot start), as distinct from the system's texts in scan/texts.h, which every front end
// shows letter for letter. The console speaks English; the window speaks Russian, so its
// start messages and the captions of its boxes stand here beside the English ones.
#pragma once

#include <string_view>

#include "app/common/start_failure.h"
#include "scan/scan_ui.h"

namespace orvinta::front_end_texts {

// Help of the options every front end takes, each a sentence; "\n" starts a line under the
// one before it.
inline constexpr std::string_view kHelpHelp = "Prints this help and ends.";
inline constexpr std::string_view kVersionHelp = "Prints the program's version and ends.";
inline constexpr std::string_view kDriveHelp =
    "Maps drive letter L (either case) onto the host folder DIR;\n"
    "repeat it for more drives.";
inline constexpr std::string_view kCodePageHelp =
    "Reads the two database files in the code page NAME\n"
    "(default WINDOWS-1251).";
inline constexpr std::string_view kMoveHelp =
    "Moves each file answered Yes into the folder DIR instead of\n"
    "deleting it, named by its SHA-256 with .orvq and without\n"
    "execute bits, and adds a line for it to DIR/manifest.jsonl.";

// Help of orvinta-scan's own options.
inline constexpr std::string_view kAnswers = "ask|yes|no";
inline constexpr std::string_view kBadAnswer = "must be ask, yes or no, not ";
inline constexpr std::string_view kAnswerHelp =
    "Says how findings are answered: ask (the default) asks at a\n"
    "terminal, No being the default, or reads one line per finding\n"
    "from a pipe, where y, yes, д or да mean Yes; yes deletes every\n"
    "finding; no only reports.";
inline constexpr std::string_view kJsonHelp =
    "Writes JSON Lines, one event per line, to standard output.";
inline constexpr std::string_view kListHelp =
    "Shows what the move folder DIR holds: each file's path, size,\n"
    "threat, when it was moved and whether it was put back; scans\n"
    "nothing.";
inline constexpr std::string_view kRestoreHelp =
    "Puts files kept in the move folder DIR back where they were,\n"
    "on the drives --drive maps, never over anything; scans nothing.";
inline constexpr std::string_view kListOrRestore = "--list and --restore go one at a time";
inline constexpr std::string_view kScansNothing =
    "--list and --restore scan nothing: they take no --move, --answer or --codepage";
inline constexpr std::string_view kNamesNeedRestore = "a NAME is taken only with --restore";
inline constexpr std::string_view kRestoreNamesHelp =
    "With --restore: only the files whose Windows path or SHA-256\n"
    "is named (every file not yet put back, without any).";

// How each program describes itself in --help.
inline constexpr std::string_view kConsoleDescription =
    "Scans a Windows XP installation whose drives are mapped onto host folders, with the\n"
    "rules of Orvinta AntiVirus 2007, and asks before deleting anything it finds.\n"
    "Without --drive C=DIR, the drives of the Wine prefix ($WINEPREFIX, else ~/.wine) are\n"
    "used (its dosdevices/ links; a link to the host's root folder is left out).\n"
    "Exit status: 0 nothing was found, 1 at least one finding was put to the user, 2 the\n"
    "scan could not start, 3 the scan broke off before its end.";
inline constexpr std::string_view kWindowDescription =
    "Orvinta AntiVirus 2007: scans a Windows XP installation whose drives are host folders.";

// The progress line of orvinta-scan: "files checked: 1234 | script files | C:\...".
inline constexpr std::string_view kFilesChecked = "files checked: ";
inline constexpr std::string_view kProgressSeparator = " | ";
struct PassNameRow {
  ScanPass pass;
  std::string_view name;
};
inline constexpr PassNameRow kPassNames[] = {
    {ScanPass::kFolderSweep, "system folders"},
    {ScanPass::kKnownFolderCheck, "known malware folders"},
    {ScanPass::kScriptSweep, "script files"},
    {ScanPass::kDatabasePass, "signature database"},
};
constexpr std::string_view PassName(ScanPass pass) {
  for (const PassNameRow& row : kPassNames) {
    if (row.pass == pass) return row.name;
  }
  return {};
}

// The window's word when it has nowhere to open.
inline constexpr std::string_view kNoDisplay =
    "no display to open the window on; orvinta-scan scans from a terminal.";

// What an exception that says nothing of itself is called in a failure's message.
inline constexpr std::string_view kUnknownError = "unknown error";

// Why a scan cannot start, in English.
// clang-format off
inline constexpr StartMessage kEnglishStartMessages[] = {
    {StartProblem::kBadOption, {"", "\nRun with --help for more information.", ""}},
    {StartProblem::kBadDriveOption, {"--drive takes L=DIR, a drive letter and a folder, not \"", "\"", ""}},
    {StartProblem::kDriveMappedTwice, {"drive ", " is mapped more than once", ""}},
    {StartProblem::kDriveNotAFolder, {"the folder ", " given for drive ", " is not a folder"}},
    {StartProblem::kDriveMissing, {"the folder ", " given for drive ", " does not exist"}},
    {StartProblem::kNoDriveC, {"no folder is mapped to drive C:. Map it with --drive C=DIR, where DIR holds the Windows drive (a Wine prefix's drive_c or a mounted Windows partition), or set WINEPREFIX to a Wine prefix whose dosdevices/c: leads to it.", "", ""}},
    {StartProblem::kNoDriveCInPrefix, {"no folder is mapped to drive C:. Map it with --drive C=DIR, where DIR holds the Windows drive (a Wine prefix's drive_c or a mounted Windows partition), or set WINEPREFIX to a Wine prefix whose dosdevices/c: leads to it (looked in ", ").", ""}},
    {StartProblem::kCannotMapDrive, {"cannot map drive ", "", ""}},
    {StartProblem::kBadCodePage, {"unknown or multi-byte code page ", "", ""}},
    {StartProblem::kNoCodePageName, {"--codepage needs the name of a code page, such as WINDOWS-1251", "", ""}},
    {StartProblem::kDriveUnreadable, {"the folder ", " given for drive ", " cannot be read: "}},
    {StartProblem::kOutOfMemory, {"not enough memory to start the scan", "", ""}},
    {StartProblem::kStartError, {"the scan could not start: ", "", ""}},
    {StartProblem::kScanOutOfMemory, {"the scan broke off: not enough memory. What was deleted before stays deleted; the rest was not checked.", "", ""}},
    {StartProblem::kScanError, {"the scan broke off: ", ". What was deleted before stays deleted; the rest was not checked.", ""}},
    {StartProblem::kBadMoveFolder, {"cannot move files into ", ": ", ""}},
    {StartProblem::kMoveAnswersNo, {"--move moves nothing with --answer no, which answers every finding No; leave out one of them", "", ""}},
    {StartProblem::kNoMoveFolderName, {"--move needs the name of a folder", "", ""}},
    {StartProblem::kBadKeptFolder, {"cannot use the move folder ", ": ", ""}},
    {StartProblem::kReportBroken, {"the scan broke off: its report could not be written (standard output: ", "), so nothing more was deleted or moved. What was deleted before stays deleted; the rest was not checked.", ""}},
    {StartProblem::kScanStopped, {"the scan was stopped by ", " between two files. What was deleted before stays deleted; the rest was not checked.", ""}},
};
// clang-format on

// Why a scan cannot start, in Russian: the window's words, in its box and on its terminal.
// clang-format off
inline constexpr StartMessage kRussianStartMessages[] = {
    {StartProblem::kBadOption, {"Ошибка в командной строке: ", ".\nЗапустите программу с --help, чтобы увидеть её параметры.", ""}},
    {StartProblem::kBadDriveOption, {"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «", "».", ""}},
    {StartProblem::kDriveMappedTwice, {"Диск ", " указан больше одного раза.", ""}},
    {StartProblem::kDriveNotAFolder, {"Путь ", ", указанный для диска ", ", не является папкой."}},
    {StartProblem::kDriveMissing, {"Путь ", ", указанный для диска ", ", не существует."}},
    {StartProblem::kNoDriveC, {"Диску C: не сопоставлена папка. Укажите её параметром --drive C=DIR, где DIR — папка с диском Windows (drive_c префикса Wine или смонтированный раздел Windows), или задайте в WINEPREFIX префикс Wine, у которого dosdevices/c: ведёт к этой папке.", "", ""}},
    {StartProblem::kNoDriveCInPrefix, {"Диску C: не сопоставлена папка. Укажите её параметром --drive C=DIR, где DIR — папка с диском Windows (drive_c префикса Wine или смонтированный раздел Windows), или задайте в WINEPREFIX префикс Wine, у которого dosdevices/c: ведёт к этой папке (искали в ", ").", ""}},
    {StartProblem::kCannotMapDrive, {"Не удаётся подключить диск ", ".", ""}},
    {StartProblem::kBadCodePage, {"Неизвестная или многобайтовая кодовая страница: ", "", ""}},
    {StartProblem::kNoCodePageName, {"Параметру --codepage нужно имя кодовой страницы, например WINDOWS-1251.", "", ""}},
    {StartProblem::kDriveUnreadable, {"Папку ", ", указанную для диска ", ", не удаётся прочитать: "}},
    {StartProblem::kOutOfMemory, {"Недостаточно памяти, чтобы начать проверку.", "", ""}},
    {StartProblem::kStartError, {"Не удалось начать проверку: ", ".", ""}},
    {StartProblem::kScanOutOfMemory, {"Проверка прервана: недостаточно памяти. Удалённое до этого остаётся удалённым; остальное не проверено.", "", ""}},
    {StartProblem::kScanError, {"Проверка прервана: ", ". Удалённое до этого остаётся удалённым; остальное не проверено.", ""}},
    {StartProblem::kBadMoveFolder, {"Не удаётся переместить файлы в папку ", ": ", ""}},
    {StartProblem::kMoveAnswersNo, {"С --answer no, который отвечает «Нет» на каждую находку, --move ничего не переместит; уберите один из них.", "", ""}},
    {StartProblem::kNoMoveFolderName, {"Параметру --move нужно имя папки.", "", ""}},
    {StartProblem::kBadKeptFolder, {"Не удаётся открыть папку перемещённых файлов ", ": ", ""}},
    {StartProblem::kReportBroken, {"Проверка прервана: не удалось записать отчёт (стандартный вывод: ", "), поэтому больше ничего не удалено и не перемещено. Удалённое до этого остаётся удалённым; остальное не проверено.", ""}},
    {StartProblem::kScanStopped, {"Проверка остановлена сигналом ", " между двумя файлами. Удалённое до этого остаётся удалённым; остальное не проверено.", ""}},
};
// clang-format on

// What was wrong with the window's command line, in Russian (the option parser says it in
// English): the argument or option is put in.
inline constexpr std::string_view kUnknownOptionRussian = "неизвестный параметр «";
inline constexpr std::string_view kExtraArgumentRussian = "лишний аргумент «";
inline constexpr std::string_view kQuoteEndRussian = "»";
inline constexpr std::string_view kNeedsValueRussian = "параметру {} нужно значение";
inline constexpr std::string_view kGivenTwiceRussian = "параметр {} указан больше одного раза";
inline constexpr std::string_view kUnparsedRussian = "не удалось разобрать параметры: ";

// The window's help and version, in Russian: each option on a line of its own and what it
// does under it, indented alike, so that the lines read as columns in any font.
inline constexpr std::string_view kWindowHelpRussian =
    "Orvinta AntiVirus 2007 проверяет установленную Windows XP, диски которой — папки этого "
    "компьютера.\n"
    "\n"
    "Параметры:\n"
    "--drive L=DIR\n"
    "        Сопоставляет букву диска L папке DIR; для нескольких дисков\n"
    "        параметр повторяется.\n"
    "--codepage NAME\n"
    "        Кодовая страница двух файлов баз (по умолчанию WINDOWS-1251).\n"
    "--move DIR\n"
    "        Переносит каждый файл, на который ответили «Да», в папку DIR\n"
    "        вместо удаления.\n"
    "--version\n"
    "        Показывает версию программы.\n"
    "-h, --help\n"
    "        Показывает эту справку.";
inline constexpr std::string_view kWindowVersionRussian = "Orvinta AntiVirus 2007, версия ";

// The buttons of the window's boxes, whatever the system's language, and the one entry of
// the menu over a box's text. "&" underlines the letter after it, which answers the box
// (letter_answers.h).
inline constexpr std::string_view kYesCaption = "&Да";
inline constexpr std::string_view kNoCaption = "&Нет";
inline constexpr std::string_view kOkCaption = "OK";
inline constexpr std::string_view kCopyCaption = "Копировать";

}  // namespace orvinta::front_end_texts
