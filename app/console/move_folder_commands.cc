/*
 * Carries out listing and restoring of a move folder. Both commands open the folder through
 * OpenFolder, which resolves the drives and then opens the folder against their map. They read its
 * manifest through ContentsOf and write through a Writer, which gives either readable lines or one
 * JSON object per line. ListMoveFolder sorts each entry into kept, restored or copy gone, lays the
 * readable rows out as one table, and tells unreadable manifest lines among the entries in
 * manifest order. RestoreFromMoveFolder first answers for each name given, then puts back each
 * matching entry not yet restored, counting failures for the exit status.
 */
#include "app/console/move_folder_commands.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/error_words.h"
#include "app/common/exit_status.h"
#include "app/common/move_folder_refusal_texts.h"
#include "app/common/translation.h"
#include "app/common/visible_text.h"
#include "app/console/kept_files_table.h"
#include "app/console/run_report.h"
#include "app/console/stop_signals.h"
#include "platform/host_file_system.h"
#include "platform/host_name.h"
#include "platform/utf8.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

using nlohmann::ordered_json;

// What the commands write: readable lines or JSON events, each flushed as it goes.
class Writer {
 public:
  Writer(std::ostream& out, bool json) : out_(out), json_(json) {}
  bool json() const { return json_; }
  void Line(std::string_view text) {
    out_ << text << '\n';
    FlushReport(out_);
  }
  void Event(const ordered_json& event) {
    // Indent -1 keeps the event on one line, and ensure_ascii false leaves non-ASCII text as
    // UTF-8. The replace handler puts U+FFFD for invalid UTF-8 instead of throwing.
    Line(event.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
  }

 private:
  std::ostream& out_;
  bool json_;
};

// The move folder the options name, opened on the drives they map, the Wine prefix's (or
// the machine's) filling in as for a scan. A listing reads no drive: without drive C: it goes
// on with the drives there are, so whether the folder lies inside one never hangs on C:.
std::expected<std::shared_ptr<MoveFolder>, StartFailure> OpenFolder(const std::string& folder,
                                                                    const ConsoleOptions& options,
                                                                    const WineEnvironment& env,
                                                                    bool needs_drives) {
  // A restore passes true, so drive C: is required; a listing goes on without it.
  auto drives = ResolveDrives(options.drives, env, /*need_c=*/needs_drives);
  if (!drives) return std::unexpected(std::move(drives.error()));
  auto map = ToDriveMap(*drives);
  if (!map) return std::unexpected(std::move(map.error()));
  auto opened = OpenMoveFolder(folder, *map);
  // A folder that cannot be opened is reported with the folder and the drive options the user
  // gave.
  if (!opened)
    return std::unexpected(MoveFolderRefused(StartProblem::kBadKeptFolder, folder, opened.error(),
                                             options.drives));
  return std::move(*opened);
}

std::expected<ManifestContents, StartFailure> ContentsOf(MoveFolder& folder,
                                                         const std::string& path) {
  // A manifest that cannot be read fails the whole command as a bad kept folder, with the host's
  // detail.
  auto contents = folder.Contents();
  if (!contents)
    return std::unexpected(
        StartFailure{StartProblem::kBadKeptFolder, {path, contents.error().detail}});
  return std::move(*contents);
}

void TellUnreadable(Writer& writer, std::size_t line, const std::string& folder) {
  if (writer.json()) {
    // JSON gives only the line number; the readable line also names the manifest file, control
    // characters escaped.
    writer.Event({{"event", "unreadable"}, {"line", line}});
  } else {
    writer.Line(Tr("line {0} of {1}/manifest.jsonl cannot be read; skipped", line,
                   EscapeControls(folder)));
  }
}

void TellUnreadable(Writer& writer, const ManifestContents& contents, const std::string& folder) {
  for (std::size_t line : contents.unreadable) TellUnreadable(writer, line, folder);
}

// Whether `name` names the entry: its SHA-256, or its Windows path in any letter case.
bool Names(std::string_view name, const ManifestEntry& entry) {
  std::string lower(name);
  // Lower-cases byte by byte, so a SHA-256 typed in capitals compares equal.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == entry.record.sha256) return true;
  // Otherwise both sides are parsed and joined as Windows paths and compared upper-cased; a name
  // that does not parse matches no path.
  const std::optional<WindowsPath> given = ParseWindowsPath(Utf16FromUtf8(name));
  const std::optional<WindowsPath> kept = ParseWindowsPath(entry.record.path);
  return given && kept && UpperCase(JoinWindowsPath(*given)) == UpperCase(JoinWindowsPath(*kept));
}

// What a host's own reason for failing to put a file back is, before its words for it.
struct RestoreReason {
  ErrorCode code;
  Message words;
};
constexpr RestoreReason kRestoreReasons[] = {
    {ErrorCode::kAccessDenied, Msg("the system refused access")},
    {ErrorCode::kNotFound, Msg("something on its way is not there")},
    {ErrorCode::kNotEmpty, Msg("its place is taken")},
};
constexpr Message kCouldNotRestore = Msg("the system could not put it back");

// Why a file was not put back, in the user's language: this program's own words for it, or
// what the code says with the host's words after.
std::string WhyNotRestored(const Error& error) {
  if (error.own_words) return WordsOf(error);
  // A code missing from kRestoreReasons falls back to the general words.
  const auto row = std::ranges::find(kRestoreReasons, error.code, &RestoreReason::code);
  std::string why(Translated(row == std::end(kRestoreReasons) ? kCouldNotRestore : row->words));
  // The host's words follow a colon, as in "its place is taken: " and then the host's text.
  if (!error.host_words.empty()) why += ": " + error.host_words;
  return why;
}

constexpr Message kManifestNotWritten = Msg("the manifest cannot be written");

// Why a file back on its drive is not yet in the manifest: the host's words, or ours in the
// given language (JSON Lines' in English, the same in every language).
std::string Unrecorded(const MoveFolderRefusal& refusal, Language language) {
  // JSON output passes English, so programs read the same words in every language.
  return refusal.host_words.empty() ? std::string(Translated(kManifestNotWritten, language))
                                    : refusal.host_words;
}

// Where a running program's image went when its copy was kept (it stayed on the disk), and
// whether it goes at the restart.
std::string SetAsideNote(const MoveRecord& record) {
  const std::string set_aside = EscapeControls(record.set_aside);
  return record.at_restart
             ? Tr("the file itself, a running program, was set aside as {0} and is deleted at "
                  "the restart",
                  set_aside)
             : Tr("the file itself, a running program, was set aside as {0}; delete it after "
                  "the restart",
                  set_aside);
}

}  // namespace

std::expected<int, StartFailure> ListMoveFolder(const ConsoleOptions& options,
                                                const WineEnvironment& env, std::ostream& out) {
  // A listing passes false: it reads no drive, so it does not need C:.
  auto folder = OpenFolder(*options.list_folder, options, env, /*needs_drives=*/false);
  if (!folder) return std::unexpected(std::move(folder.error()));
  auto contents = ContentsOf(**folder, *options.list_folder);
  if (!contents) return std::unexpected(std::move(contents.error()));
  Writer writer(out, options.json);
  // Each file's state: back on its drive, kept, or kept no more (its copy gone).
  enum class State { kKept, kRestored, kGone };
  std::vector<State> states;
  // Indexed by the enum's value (kKept 0, kRestored 1, kGone 2), the same order as kStateWords and
  // the split into kept, restored and gone further down.
  std::size_t counts[3] = {};
  for (const ManifestEntry& entry : contents->moved) {
    // A restored entry counts as restored whether or not its copy is still there; only unrestored
    // entries are checked for a kept copy.
    const State state = entry.restored                       ? State::kRestored
                        : (*folder)->KeepsCopyOf(entry.record) ? State::kKept
                                                               : State::kGone;
    states.push_back(state);
    ++counts[static_cast<int>(state)];
  }
  constexpr const char* kStateWords[] = {"kept", "restored", "gone"};
  std::vector<KeptFileRow> rows;
  for (std::size_t i = 0; i < contents->moved.size(); ++i) {
    const ManifestEntry& entry = contents->moved[i];
    // The date shown is the restore time once an entry is back, otherwise when it was moved.
    const std::string date = UtcTime(entry.restored ? *entry.restored : entry.record.time);
    // The date keeps the first ten characters and the eight from the twelfth of UtcTime's text,
    // dropping the one between and anything after.
    rows.push_back({.state = states[i] == State::kKept       ? Tr("kept")
                             : states[i] == State::kRestored ? Tr("restored")
                                                             : Tr("copy gone"),
                    .size = ReadableSize(entry.record.size),
                    .date = date.substr(0, 10) + " " + date.substr(11, 8),
                    .path = VisibleText(ShownPathOf(entry.record)),
                    .threat = VisibleText(entry.record.threat),
                    .note = entry.record.set_aside.empty() ? "" : SetAsideNote(entry.record)});
  }
  const KeptFilesTable table =
      LayOutKeptFiles(rows, {Tr("State"), Tr("Size"), Tr("Date (UTC)"), Tr("Path, and under it the threat")});
  // The header is written only in readable mode; JSON events carry their own field names.
  if (!writer.json()) writer.Line(table.header);
  // The files and the lines that cannot be read, in the manifest's order.
  std::size_t unreadable = 0;
  const auto tell_unreadable_before = [&](std::size_t line) {
    for (; unreadable < contents->unreadable.size() && contents->unreadable[unreadable] < line;
         ++unreadable)
      TellUnreadable(writer, contents->unreadable[unreadable], *options.list_folder);
  };
  for (std::size_t i = 0; i < contents->moved.size(); ++i) {
    const ManifestEntry& entry = contents->moved[i];
    const MoveRecord& record = entry.record;
    tell_unreadable_before(entry.line);
    if (!writer.json()) {
      writer.Line(table.rows[i]);
      continue;
    }
    ordered_json event = {{"event", "moved"},
                          {"line", entry.line},
                          {"path", ToDisplayUtf8(record.path)},
                          {"shown_path", ToDisplayUtf8(ShownPathOf(record))},
                          {"size", record.size},
                          {"sha256", record.sha256},
                          {"threat", ToDisplayUtf8(record.threat)},
                          {"time", UtcTime(record.time)},
                          {"stored", StoredName(record.sha256)},
                          {"state", kStateWords[static_cast<int>(states[i])]},
                          {"restored", entry.restored.has_value()}};
    if (entry.restored) event["restored_time"] = UtcTime(*entry.restored);
    if (!record.set_aside.empty()) {
      event["set_aside"] = record.set_aside;
      event["at_restart"] = record.at_restart;
    }
    writer.Event(event);
  }
  // Tells whatever unreadable lines come after the last entry.
  tell_unreadable_before(std::numeric_limits<std::size_t>::max());
  // JSON ends with the last event; only readable mode adds the totals line.
  if (writer.json()) return kExitNoPrompt;
  const std::size_t kept = counts[0], restored = counts[1], gone = counts[2];
  // The gone count is named only when some kept copy is missing.
  writer.Line(gone == 0 ? Tr("{0} kept, {1} restored", kept, restored)
                        : Tr("{0} kept, {1} restored, {2} whose kept copy is gone", kept,
                             restored, gone));
  return kExitNoPrompt;
}

std::expected<int, StartFailure> RestoreFromMoveFolder(const ConsoleOptions& options,
                                                       const WineEnvironment& env,
                                                       std::ostream& out) {
  auto folder = OpenFolder(*options.restore_folder, options, env, /*needs_drives=*/true);
  if (!folder) return std::unexpected(std::move(folder.error()));
  auto contents = ContentsOf(**folder, *options.restore_folder);
  if (!contents) return std::unexpected(std::move(contents.error()));
  Writer writer(out, options.json);
  // Unlike the listing, restore tells every unreadable line before any file.
  TellUnreadable(writer, *contents, *options.restore_folder);
  std::size_t refused = 0;
  // A name matching nothing counts as refused and sets the exit status. A name matching only
  // restored entries is reported as back already and not counted. A name with an unrestored match
  // is left to the loop below.
  for (const std::string& name : options.restore_names) {
    const auto named = [&](const ManifestEntry& entry) { return Names(name, entry); };
    if (std::ranges::none_of(contents->moved, named)) {
      ++refused;
      if (writer.json()) {
        writer.Event(
            {{"event", "restore"}, {"name", name}, {"ok", false}, {"error", "not in the manifest"}});
      } else {
        writer.Line(Tr("not in the manifest: {0}", EscapeControls(name)));
      }
      continue;
    }
    const bool pending = std::ranges::any_of(
        contents->moved, [&](const ManifestEntry& entry) { return named(entry) && !entry.restored; });
    if (pending) continue;
    if (writer.json()) {
      writer.Event({{"event", "restore"}, {"name", name}, {"ok", true}, {"back_already", true}});
    } else {
      writer.Line(Tr("back already: {0}", EscapeControls(name)));
    }
  }
  std::size_t restored = 0;
  std::size_t unrecorded = 0;  // of those restored
  for (const ManifestEntry& entry : contents->moved) {
    if (entry.restored) continue;
    // With names given, only entries matching at least one are restored; with none, every
    // unrestored entry is. An entry matched by two names is still restored once.
    if (!options.restore_names.empty() &&
        std::ranges::none_of(options.restore_names,
                             [&](const std::string& name) { return Names(name, entry); }))
      continue;
    // Checked before each file, so a stop signal throws ScanStopped between files.
    ThrowIfStopped();
    // The entry is named to the folder by its manifest line.
    const Result<Restored> put = (*folder)->Restore(entry.line);
    // A file put back counts as restored even when the manifest could not record it.
    put ? ++restored : ++refused;
    const bool recorded = put && !put->unrecorded;
    if (put && !recorded) ++unrecorded;
    if (writer.json()) {
      ordered_json event = {{"event", "restore"},
                            {"path", ToDisplayUtf8(entry.record.path)},
                            {"shown_path", ToDisplayUtf8(ShownPathOf(entry.record))},
                            {"sha256", entry.record.sha256},
                            {"ok", put.has_value()}};
      if (!put) event["error"] = put.error().detail;
      if (put) event["recorded"] = recorded;
      // Only a file back on its drive but unrecorded carries detail, and JSON gives it in English.
      if (put && !recorded) event["detail"] = Unrecorded(*put->unrecorded, Language::kEnglish);
      writer.Event(event);
    } else if (recorded) {
      writer.Line(Tr("restored {0}", VisibleText(ShownPathOf(entry.record))));
    } else if (put) {
      writer.Line(
          Tr("restored {0}, but the manifest could not say so ({1}): the next restore "
             "records it and lets the kept copy go",
             VisibleText(ShownPathOf(entry.record)),
             EscapeControls(Unrecorded(*put->unrecorded, SpokenLanguage()))));
    } else {
      writer.Line(Tr("not restored {0}: {1}", VisibleText(ShownPathOf(entry.record)),
                     EscapeControls(WhyNotRestored(put.error()))));
    }
  }
  if (writer.json()) {
    writer.Event({{"event", "summary"},
                  {"restored", restored},
                  {"unrecorded", unrecorded},
                  {"not_restored", refused}});
  } else if (restored + refused == 0 && !options.restore_names.empty()) {
    writer.Line(Tr("nothing to restore: every file named is back already"));
  } else if (restored + refused == 0) {
    writer.Line(Tr("nothing to restore: every file kept in {0} is back already",
                   EscapeControls(*options.restore_folder)));
  } else if (unrecorded > 0) {
    writer.Line(Tr("{0} restored, {1} of them not yet in the manifest, {2} not restored", restored,
                   unrecorded, refused));
  } else {
    writer.Line(Tr("{0} restored, {1} not restored", restored, refused));
  }
  // Status 1 when any file was not restored, any name matched nothing, or any restore went
  // unrecorded.
  return refused + unrecorded > 0 ? kExitNotAllRestored : kExitNoPrompt;
}

}  // namespace orvinta
