// Why a program could not start a scan, as a value: what went wrong and the texts the
// message names, worded when the failure is made in the language the program speaks (an
// option parser's complaint, why a move folder cannot serve). Describe words the whole in
// that language (front_end_texts.h).
#pragma once

#include <string>
#include <vector>

#include "app/common/translation.h"

namespace orvinta {

enum class StartProblem {
  kBadOption,         // names: the option parser's own message
  kBadDriveOption,    // names: the --drive text
  kDriveMappedTwice,  // names: the drive ("C:")
  kDriveNotAFolder,   // names: the folder, the drive
  kDriveMissing,      // names: the folder, the drive; nothing is there
  kNoDriveC,          // no names
  kNoDriveCInPrefix,  // names: the Wine prefix looked in
  kCannotMapDrive,    // names: the drive
  kBadCodePage,       // names: the code page
  kNoCodePageName,    // no names: --codepage was given an empty name
  kDriveUnreadable,   // names: the folder, the drive, the host's reason
  kBadMoveFolder,     // names: the --move folder, why it cannot serve (worded from the
                      // platform's reason code: move_folder_refusal_texts.h)
  kMoveAnswersNo,     // --move with --answer no; no names
  kNoFolderName,      // names: the option ("--move") given an empty or blank folder
  kBlankRestoreName,  // no names: a NAME of --restore is empty or blank
  kBadKeptFolder,     // names: the --list or --restore folder, why it cannot be used
  // The start-up check found no databases to read; the integrity warning has been shown.
  kDatabasesMissing,  // names: the databases missing ("C:\...\bd.orv and ..."), drive C:'s
                      // folder
  kDatabaseUnread,    // names: bd.orv, drive C:'s folder, the host's words (or the reason)
  // Something went wrong inside the program itself (see escaped_failure.h): before the scan
  // started, or once it had started and was broken off.
  kOutOfMemory,      // no names
  kStartError,       // names: what went wrong
  kScanOutOfMemory,  // no names
  kScanError,        // names: what went wrong
  // The console's report could not be written, so the scan stopped before it deleted or
  // moved anything more: names: why, in the host's words.
  kReportBroken,
  // SIGINT or SIGTERM stopped the scan between two files: names: the signal ("SIGINT").
  kScanStopped,
  // The same for --list and --restore, in their own terms: names: the host's words, or the
  // signal.
  kListingBroken,
  kRestoreBroken,
  kRestoreStopped,
};

struct StartFailure {
  StartProblem problem = StartProblem::kBadOption;
  std::vector<std::string> names;
  friend bool operator==(const StartFailure&, const StartFailure&) = default;
};

// The message of a problem: "{0}", "{1}", "{2}" are the failure's names, in order.
struct StartMessage {
  StartProblem problem;
  Message text;
};

// The failure in the language the program speaks.
std::string Describe(const StartFailure& failure);

}  // namespace orvinta
