// What every pass of a ScanRun works with: the file service, the user port, the counters,
// the ProfileName, and the steps every pass takes the same way: taking up a listed file or a
// record as the next item, the DetectionPrompt, and the per-item deletion decision.
//
// An item (a file of a sweep, a known folder, a script file, a database record) starts with
// no answer. Each prompt shown for it replaces the answer; when the pass is done with the
// item, the last answer alone decides: Yes deletes (or, with Disposal::kMove, moves the
// file into the move folder, with the text and threat of that prompt), anything else keeps
// the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "scan/disposal.h"
#include "scan/file_record.h"
#include "scan/left_to_do.h"
#include "scan/scan_counters.h"
#include "scan/scan_ui.h"
#include "scan/unchecked_places.h"

namespace orvinta {

enum class ItemAnswer { kNone, kYes, kNo };

class RunContext {
 public:
  RunContext(FileSystemService& fs, ScanUi& ui, Disposal disposal = Disposal::kDelete)
      : fs_(fs), ui_(ui), disposal_(disposal) {}

  FileSystemService& fs() { return fs_; }
  ScanUi& ui() { return ui_; }
  ScanCounters& counters() { return counters_; }
  const std::u16string& profile_name() const { return profile_name_; }
  void set_profile_name(std::u16string name) { profile_name_ = std::move(name); }

  // A file a listing showed: counts it as checked, starts it as the current item and
  // fetches it from `prefix` + `listing_name`. One that is there but cannot be fetched is
  // named among the places not checked.
  FileRecord TakeListedFile(std::u16string_view prefix, std::u16string_view listing_name);
  // A record of bd1.orv: counts it and starts it as the current item.
  void TakeRecord();
  // Starts an item that is no single file (a known folder): its answer is none.
  void BeginItem() {
    answer_ = ItemAnswer::kNone;
    prompt_.clear();
    threat_.clear();
    shown_.clear();
  }
  ItemAnswer item_answer() const { return answer_; }

  // Shows a DetectionPrompt for the current item, makes its answer the item answer, then
  // advances found or suspicious by 1 whatever the answer. `threat` is the threat name or
  // verdict the text names, `shown_path` the path it shows the file by. `last` is false when
  // another prompt for the item follows (the port is told first: this answer will not decide).
  void Prompt(PromptKind kind, std::u16string_view text, std::u16string_view threat,
              std::u16string_view shown_path, bool last = true);

  // The deletion decision for the current item's file: on a Yes, deletes `file` with force
  // off. Answers true when the file was deleted; `deleted` counts only deletions that
  // happened, and a failure is put to the user, by the path the last prompt showed, and the
  // run goes on.
  bool DecideDeletion(const FileObject& file);

  // Deletes (or moves), with force off, one file the user agreed to delete and tells the
  // front end of the attempt. Answers true when the file is gone, false when it is the image
  // of a running program that has left its place for the next restart instead (see
  // FileSystemService::SetAside; a move keeps its copy all the same); a file that stays in
  // its place comes back with why. Touches no counter and shows no message, the caller words
  // a failure, but for a file out of its place that the host will not delete at the
  // restart: that is said at once. Each file that goes only at the restart or stays because
  // a program uses it is kept for the end. People are told of the file by `shown_path`, its
  // own path when that is empty.
  Result<bool> TryRemove(const FileObject& file, std::u16string_view shown_path = {});
  // An item of several files has been deleted whole.
  void CountDeletion() { ++counters_.deleted; }

  // A place that exists but could not be read (listed, opened, looked into): the run goes
  // on, and one message before the final one names every such place with its reason.
  void CannotCheck(std::u16string_view path, const Error& error);
  // FolderExists; when the answer is no because the folder (or one on its way) could not be
  // read, rather than because it is absent, the folder is named among the places not checked.
  bool FolderToCheck(std::u16string_view path);
  // The message naming the places not checked, when there are any.
  void ReportUnchecked() const { unchecked_.Report(ui_); }
  // What the run leaves the user to do.
  const LeftToDo& left_to_do() const { return left_to_do_; }

  // The checked figure: checked + records.
  void ShowChecked();
  // The refresh after each file of a folder sweep: suspicious, checked, deleted, found.
  void RefreshFigures();

 private:
  // A running program's image that Remove refused for `in_use`, set aside until the restart.
  Result<bool> SetAside(const FileObject& file, std::u16string_view shown, Error in_use);
  // Tells of the running program's image at `path` (`shown` to people), out of its place as
  // `aside` says (and kept at `moved_to` by a move, "" otherwise), and keeps it for the end:
  // answers false, it is not gone.
  bool SetAsideDone(std::u16string_view path, std::u16string_view shown, const Error& in_use,
                    const SetAsideFile& aside, std::string_view moved_to);
  // Keeps a file that stays in its place because a program runs it or holds it open.
  void NoteStays(std::u16string_view path, const Error& error);

  FileSystemService& fs_;
  ScanUi& ui_;
  ScanCounters counters_;
  std::u16string profile_name_;
  Disposal disposal_;
  ItemAnswer answer_ = ItemAnswer::kNone;
  UncheckedPlaces unchecked_;
  LeftToDo left_to_do_;
  std::u16string prompt_;  // the text of the current item's last prompt
  std::u16string threat_;  // and the threat it names
  std::u16string shown_;   // and the path it shows the file by, as a Windows path
};

}  // namespace orvinta
