#include "platform/move_folder.h"

#include <chrono>
#include <variant>

#include "platform/host_name.h"
#include "platform/kept_place.h"
#include "platform/windows_path.h"

namespace orvinta {

MoveFolderResult<std::string> MoveFolder::CatchUp() {
  MoveFolderResult<std::string> text = ManifestText();
  if (!text) return std::unexpected(text.error());
  return manifest_cache_.CatchUp(*text);
}

Result<ManifestContents> MoveFolder::Contents() {
  if (auto locked = Lock(); !locked) return NoLongerServes(locked.error());
  MoveFolderResult<void> recovered = Recover();
  MoveFolderResult<std::string> torn = recovered ? CatchUp() : std::unexpected(recovered.error());
  Unlock();
  if (!torn) return NoLongerServes(torn.error());
  ManifestContents contents = manifest_cache_.contents();
  ReadMoreManifest(*torn, contents);
  return contents;
}

Result<Restored> MoveFolder::Restore(std::size_t line) {
  if (auto locked = Lock(); !locked) return NoLongerServes(locked.error());
  Result<Restored> restored = [&]() -> Result<Restored> {
    if (auto recovered = Recover(); !recovered) return NoLongerServes(recovered.error());
    if (auto torn = CatchUp(); !torn) return NoLongerServes(torn.error());
    const ManifestContents& contents = manifest_cache_.contents();
    Result<const ManifestEntry*> entry = MoveToPutBack(contents, line);
    if (!entry) return std::unexpected(entry.error());
    return PutBack(**entry, contents);
  }();
  Unlock();
  return restored;
}

MoveFolder::RestoreRecord MoveFolder::RecordOf(const ManifestEntry& entry,
                                               const ManifestContents& contents) {
  const MoveRecord& record = entry.record;
  return {.line = RestoredLine(entry.line, record, std::chrono::system_clock::now()),
          .stored = ContentKeptForAnother(contents, entry.line, record.sha256)
                        ? std::string()
                        : StoredName(record.sha256)};
}

PutSteps MoveFolder::JournaledSteps(RestoreRecord& record, char16_t drive, std::string folder,
                                    std::string name) {
  return {.journal = [this, &record, drive, folder = std::move(folder), name = std::move(name)](
                         std::string_view temporary,
                         std::optional<JournaledFile> written) -> Result<void> {
            const RestoreHead head{.drive = drive,
                                   .folder = folder,
                                   .name = name,
                                   .temporary = std::string(temporary),
                                   .written = written,
                                   .stored = record.stored};
            record.journaled = true;
            return WriteJournal(JournalText(head, record.line));
          },
          .reached = [this](MoveStep step) { Reached(step); }};
}

Result<Restored> MoveFolder::Record(const RestoreRecord& record) {
  // The file is back: a line that cannot go in says only that the manifest lags behind, and
  // the journal stays for the next holder of the folder to write it.
  if (auto recorded = AppendLine(record.line); !recorded)
    return Restored{.unrecorded = std::move(recorded.error())};
  if (!record.stored.empty()) RemoveStored(record.stored);
  if (record.journaled) RemoveJournal();
  return {};
}

MoveFolderResult<void> MoveFolder::AppendIfMissing(const std::string& line) {
  MoveFolderResult<std::string> text = ManifestText();
  if (!text) return std::unexpected(text.error());
  if (text->ends_with(line)) return {};
  return AppendLine(line);
}

MoveFolderResult<void> MoveFolder::SettleJournal(const std::string& text) {
  std::expected<Journal, JournalUnread> journal = ParseJournal(text);
  if (!journal) {
    // A journal no move or restore wrote whole tells nothing: it goes. One of a later
    // version may tell what this one cannot read: it stays, and so does the folder.
    if (journal.error() == JournalUnread::kNewer) return Refuse(MoveFolderProblem::kJournalNewer);
    return {};
  }
  if (std::holds_alternative<RestoreHead>(journal->head)) return SettleRestore(*journal);
  if (journal->writer == ThisHostWriter())
    return SettleOwnMove(std::get<JournalHead>(journal->head), journal->line);
  return SettleForeignMove(*journal);
}

namespace {

// The 100-ns tick of a time the journal's writer gave in its own units.
std::optional<std::int64_t> TickOf(JournalWriter writer, std::int64_t time) {
  const KeptTime kept = writer == JournalWriter::kPosix
                            ? KeptTimeOf(time)
                            : KeptTimeOf(time - kWindowsTicksTo1970, kWindowsTick);
  return CountOf(kept, kWindowsTick);
}

std::unexpected<MoveFolderRefusal> DriveNotMapped(char16_t drive) {
  return Refuse(MoveFolderProblem::kJournalDriveNotMapped, {static_cast<char>(drive), ':'});
}

}  // namespace

// The other build's numbers mean nothing here: whether the file left its drive is told by
// the move's own order (the drive's name goes only once the copy has its stored name) and by
// the place the line's Windows path shows.
MoveFolderResult<void> MoveFolder::SettleForeignMove(const Journal& journal) {
  const JournalHead& head = std::get<JournalHead>(journal.head);
  const ManifestContents read = ReadManifest(journal.line);
  if (read.moved.size() != 1) return {};  // no line a move wrote: nothing to settle
  const MoveRecord& record = read.moved[0].record;
  if (StoredName(record.sha256) != head.stored) return {};
  // Not stored yet: the drive's file cannot have left (the copy's temporary is gone already).
  if (!HoldsStored(head.stored, record.sha256)) return {};
  const std::optional<WindowsPath> path = ParseWindowsPath(record.path);
  Result<std::string> host_path =
      path ? HostPathToPutBack(record, *path) : Fail(ErrorCode::kNotFound);
  const PlaceNow now =
      host_path ? Examine(path->drive, *host_path, /*digest=*/true) : PlaceNow{};
  switch (now.kind) {
    case PlaceNow::Kind::kNoDrive:
      return DriveNotMapped(path->drive);
    case PlaceNow::Kind::kAbsent:
      return AppendIfMissing(journal.line);  // it left its drive
    case PlaceNow::Kind::kPlainFile:
      if (now.size == head.size && now.sha256 == record.sha256 &&
          CountOf(now.mtime, kWindowsTick) == TickOf(journal.writer, head.time)) {
        // It never left: the copy goes, unless another file kept has that content.
        MoveFolderResult<std::string> text = ManifestText();
        if (!text) return std::unexpected(text.error());
        if (!ContentKeptForAnother(ReadManifest(*text), 0, record.sha256))
          RemoveStored(head.stored);
        return {};
      }
      break;
    case PlaceNow::Kind::kNoFolder:
    case PlaceNow::Kind::kOther:
      break;
  }
  return Refuse(MoveFolderProblem::kForeignMoveUnsettled, ToDisplayUtf8(record.path));
}

MoveFolderResult<void> MoveFolder::SettleRestore(const Journal& journal) {
  const RestoreHead& head = std::get<RestoreHead>(journal.head);
  if (!head.temporary.empty() && !RemoveTemporary(head.drive, head.folder, head.temporary))
    return DriveNotMapped(head.drive);
  // Whether the restore had named its file is told by the file's numbers, which only this
  // host's build can read; otherwise the next restore finds the file at its place.
  if (!head.written || journal.writer != ThisHostWriter()) return {};
  const PlaceNow now =
      Examine(head.drive, head.folder.empty() ? head.name : head.folder + "/" + head.name,
              /*digest=*/false);
  if (now.kind == PlaceNow::Kind::kNoDrive) return DriveNotMapped(head.drive);
  if (now.kind != PlaceNow::Kind::kPlainFile || now.file != *head.written) return {};
  if (auto appended = AppendIfMissing(journal.line); !appended) return appended;
  if (!head.stored.empty()) RemoveStored(head.stored);
  return {};
}

}  // namespace orvinta
