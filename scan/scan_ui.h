// The scan engine's only way to the user.
//
// Each front end (the window, the console) implements this port. The engine calls it on
// one thread, one call at a time, and waits for every answer: one prompt is open at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/error.h"

namespace orvinta {

// The window's labels that the engine writes.
enum class Label {
  kLabel2,   // checked + records
  kLabel4,   // found
  kLabel7,   // the database line
  kLabel10,  // deleted
  kLabel11,  // the status line
  kLabel14,  // suspicious
};
inline constexpr std::size_t kLabelCount = static_cast<std::size_t>(Label::kLabel14) + 1;

// The button-and-icon codes of the message boxes, as the system has always used them.
enum class DialogButtons {
  kOkExclamation = 48,
  kYesNoExclamation = 52,  // Yes is the default button
  kOkInformation = 64,
};

// Which counter a DetectionPrompt advances.
enum class PromptKind { kFound, kSuspicious };

// The kinds of pass a scan runs, in their order: four folder sweeps, then one of each other.
enum class ScanPass { kFolderSweep, kKnownFolderCheck, kScriptSweep, kDatabasePass };

class ScanUi {
 public:
  virtual ~ScanUi() = default;
  // A DetectionPrompt: a modal Yes/No box with the exclamation icon (code 52, Yes the
  // default) and the title kTitle. Answers true for Yes.
  virtual bool Ask(PromptKind kind, std::u16string_view text) = 0;
  // A modal OK box with the title kTitle: kOkExclamation or kOkInformation.
  virtual void Tell(DialogButtons buttons, std::u16string_view text) = 0;
  virtual void SetLabel(Label label, std::u16string_view text) = 0;
  virtual void SetImage1Visible(bool visible) = 0;
  // A deletion the user agreed to has been tried on `path`; `error` is null when it worked.
  // When the file was moved rather than deleted, `moved_to` is the host path it is kept
  // under ("" otherwise). Called before any message about a failure is shown.
  virtual void DeletionTried(std::u16string_view path, const Error* error,
                             std::string_view moved_to) = 0;
  // A pass begins. Nothing the window shows depends on it; a front end that shows how far a
  // long scan has come may use it.
  virtual void PassStarted(ScanPass /*pass*/) {}
};

}  // namespace orvinta
