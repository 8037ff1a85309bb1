// Why a move folder cannot serve, as a value: a code for the reason, with what it names and
// the host's own words for a failed call kept apart, so that each front end words the
// reason in its own language and puts the host's words after it.
#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include "platform/error.h"

namespace orvinta {

enum class MoveFolderProblem {
  kInsideDrive,               // argument: the drive ("C:")
  kInsideUnknown,             // the way up to the host's root cannot be walked
  kMissing,                   // nothing is there, and it was not to be made
  kNotAFolder,
  kCannotMake,
  kCannotOpen,
  kCannotExamine,
  kOthersMayWrite,            // argument: its mode ("0777")
  kCannotLock,
  kCannotList,
  kManifestIsLink,
  kManifestNotWritable,       // it cannot be opened for writing
  kManifestCannotBeExamined,
  kManifestNotOwnPlainFile,   // not a plain file of this user with one name
  kManifestCannotBeRead,
  kManifestCannotBeWritten,   // a line cannot be added to it
  kJournalCannotBeOpened,
  kJournalNotOwnPlainFile,    // not a plain file of this user with one name
  kJournalCannotBeRead,
  kFolderIsLink,              // the folder is a reparse point (Windows)
  kManifestNotPlainFile,      // not a plain file with one name (Windows: no owner is asked)
  kJournalNotPlainFile,       // the same for its journal
  kOthersMayWriteByRights,    // argument: one who may ("Everyone, S-1-1-0") (Windows)
  kManifestOthersMayWrite,    // the same for its manifest (Windows)
  kJournalNewer,              // its journal is of a later version's format
  kJournalDriveNotMapped,     // argument: the drive ("C:") a move or restore that died left work on
  kForeignMoveUnsettled,      // argument: the Windows path of the file a move of the other
                              // host's build died moving, whose place holds another file now
  kNoManifest,                // an existing folder holds no manifest: no move folder (not made
                              // one when it is only to be looked into)
  kCount,  // not a problem: the number of them; keep it last
};

inline constexpr std::size_t kMoveFolderProblemCount =
    static_cast<std::size_t>(MoveFolderProblem::kCount);

struct MoveFolderRefusal {
  MoveFolderProblem problem;
  std::string argument;    // what the reason names (see the codes above); "" for none
  std::string host_words;  // the host's words for the call that failed ("" for none), UTF-8
  friend bool operator==(const MoveFolderRefusal&, const MoveFolderRefusal&) = default;
};

template <class T>
using MoveFolderResult = std::expected<T, MoveFolderRefusal>;

inline std::unexpected<MoveFolderRefusal> Refuse(MoveFolderProblem problem,
                                                 std::string argument = {},
                                                 std::string host_words = {}) {
  return std::unexpected(
      MoveFolderRefusal{problem, std::move(argument), std::move(host_words)});
}

// A folder that served when it was opened and no longer does, for an operation that answers
// with an Error.
inline std::unexpected<Error> NoLongerServes(const MoveFolderRefusal& refusal) {
  std::string detail = "the move folder no longer serves";
  if (!refusal.host_words.empty()) detail += ": " + refusal.host_words;
  return Fail(ErrorCode::kIo, std::move(detail));
}

}  // namespace orvinta
