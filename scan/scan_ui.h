// The scan engine's only way to the user.
//
// Each front end (the window, the console) implements this port. The engine calls it on
// one thread, one call at a time, and waits for every answer: one prompt is open at a time.
// It names what the user is shown by what it is; which label of the window shows each field
// is the window's own table (kFieldLabels, app/window/form1_layout.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/error.h"
#include "scan/left_to_do.h"

namespace orvinta {

// What the engine writes on the window.
enum class Field {
  kChecked,       // files checked + records of bd1.orv
  kFound,         // prompts of the found kind
  kDatabaseLine,  // "Антивирусная база: " and the text of bd.orv
  kDeleted,       // deletions that happened
  kStatus,        // the status line
  kSuspicious,    // prompts of the suspicious kind
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::kSuspicious) + 1;

// Which counter a DetectionPrompt advances.
enum class PromptKind { kFound, kSuspicious };

// What an OK message is: a warning (a failure, the integrity warning) or a report (the end
// of a scan).
enum class MessageKind { kWarning, kInformation };

// The kinds of pass a scan runs, in their order: four folder sweeps, then one of each other.
enum class ScanPass { kFolderSweep, kKnownFolderCheck, kScriptSweep, kDatabasePass };

// What came of a deletion the user agreed to.
struct DeletionOutcome {
  // The file as its question showed it (the path a person reads it by), where the deletion's
  // path is the one the scan deleted it by; "" when they are one.
  std::u16string_view shown_path = {};
  // Why the file has not left its drive; null when it has (deleted, or moved).
  const Error* error = nullptr;
  // Where a move keeps it (a host path), also for a running program's image that stays on
  // the disk (set_aside_to); "" otherwise.
  std::string_view moved_to = {};
  // A running program's image (error kInUse) that left its place all the same: the host path
  // it has now, in a folder of the file services' own; "" otherwise.
  std::string_view set_aside_to = {};
  // Why such a file will not be deleted at the next restart; null when it will.
  const Error* not_at_restart = nullptr;
};

class ScanUi {
 public:
  virtual ~ScanUi() = default;
  // A DetectionPrompt: a modal Yes/No box with the exclamation icon, Yes the default, and
  // the title kTitle. Answers true for Yes.
  virtual bool Ask(PromptKind kind, std::u16string_view text) = 0;
  // A modal OK box with the title kTitle: the exclamation icon for a warning, the
  // information icon for a report.
  virtual void Tell(MessageKind kind, std::u16string_view text) = 0;
  virtual void SetField(Field field, std::u16string_view text) = 0;
  // The start picture (Image1): hidden for the whole of a scan.
  virtual void SetStartPictureVisible(bool visible) = 0;
  // A deletion the user agreed to has been tried on `path`, with `outcome`. Called before any
  // message about a failure is shown.
  virtual void DeletionTried(std::u16string_view path, const DeletionOutcome& outcome) = 0;
  // What a scan leaves the user to finish: called at its end, before the final message, when
  // there is anything.
  virtual void ScanLeaves(const LeftToDo& left) = 0;
  // A pass begins. Nothing the window shows depends on it; a front end that shows how far a
  // long scan has come may use it.
  virtual void PassStarted(ScanPass /*pass*/) {}
  // Called just before an Ask whose answer will not decide what becomes of the file: another
  // question about the same file follows, and only the last answer counts. Nothing the
  // window shows depends on it; a report may say so under the answer.
  virtual void AnotherQuestionFollows() {}
};

}  // namespace orvinta
