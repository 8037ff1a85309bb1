/*
 * Keeps a Windows folder where files moved off mapped drives are copied, named by their digest and
 * recorded one line each in a manifest, with a journal file so that a move or restore cut short
 * can be settled later. Open resolves the folder, makes it only when asked and only outside every
 * drive, and refuses a link, a non-folder, one lying in a drive or one whose rights let others
 * write; it then opens the manifest and runs Recover while holding the lock. Begin takes that
 * lock, recovers, copies the source into a temporary file and reads it back, journals the move,
 * and names the copy by its digest. The Pending it returns keeps the lock until it is destroyed.
 * Finish appends the manifest line and drops the journal, while destroying a Pending that was
 * never finished takes back what its move made. PutBack checks a stored copy against its record
 * before writing it back onto its drive; the manifest handle, with its lock byte, is the state all
 * of these share.
 */
#include "platform/win32_move_folder.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/host_name.h"
#include "platform/kept_place.h"
#include "platform/move_journal.h"
#include "platform/nt_file.h"
#include "platform/utf8.h"
#include "platform/win32_error.h"
#include "platform/win32_folder_rights.h"
#include "platform/win32_put_back.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

// Tries at a free temporary name before giving up.
constexpr int kTemporaryNameTries = 16;
// Recover deletes every non-folder entry whose name has this prefix and this suffix, so a name of
// that shape never outlives an Open or a Begin; the journal shares the prefix but not the suffix,
// so the sweep leaves it alone.
constexpr std::wstring_view kTemporaryPrefix = L".orvq-";
constexpr std::wstring_view kTemporarySuffix = L".tmp";
// The manifest line of the move under way, with what tells whether its file left the drive.
constexpr wchar_t kJournalName[] = L".orvq-journal";
// The largest journal read back: its header and one manifest line.
constexpr std::size_t kLargestJournal = 1 << 20;
// Where the lock that holds the folder lies: far past any manifest's end, so that it bars
// the writes of no one, only the same lock.
constexpr DWORD kLockOffsetHigh = 0x40000000;
// Used for handles that only probe a file, so they get in the way of no other open, deletion or
// rename.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a path without following a reparse point in its last name.
Win32Handle OpenNoFollow(const std::wstring& path, DWORD access, DWORD share) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened. FILE_FLAG_OPEN_REPARSE_POINT opens a
  // junction or link itself, so the caller sees FILE_ATTRIBUTE_REPARSE_POINT instead of its
  // target. On failure the handle is empty and the Win32 error is left for the caller.
  return Win32Handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
}

// Both codes mean absent; ERROR_PATH_NOT_FOUND is what comes back when a folder on the way is
// missing.
bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Carries the UTF-16 units as raw bytes, two per unit on Windows: L"C:" becomes 4 bytes. The Wide
// below reverses this.
std::string Bytes(std::wstring_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
}

// Takes whole units only: 5 bytes give 2 characters, and the odd last byte is dropped.
std::wstring Wide(std::string_view bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  std::copy_n(bytes.data(), text.size() * sizeof(wchar_t), reinterpret_cast<char*>(text.data()));
  return text;
}

// Widens each unit one for one; wchar_t and char16_t are both 16 bits on Windows.
std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// The system's words for the Win32 error just set.
std::string HostWords() {
  // Relies on a detail made with an empty action starting with ": ", and drops those two
  // characters.
  return ErrorFromWin32(::GetLastError(), "").detail.substr(2);  // after ": "
}

std::unexpected<MoveFolderRefusal> RefuseByHost(MoveFolderProblem problem) {
  return Refuse(problem, {}, HostWords());
}

// Names the drive as "X:", e.g. u'D' gives "D:"; the letters passed here run from A to Z, so the
// narrowing keeps them.
std::unexpected<MoveFolderRefusal> Inside(char16_t letter) {
  return Refuse(MoveFolderProblem::kInsideDrive, {static_cast<char>(letter), ':'});
}

// Fails when the folder at `path` (open as `folder`) is, or lies inside, the folder of a
// mapped drive, however either is reached: the folder's name in the system's namespace,
// every link followed, catches a junction or link on the way; the volume serials and file
// ids of the folder and of each folder above it on its path catch a drive's folder reached
// by another name (a mount point, a share of it).
MoveFolderResult<void> CheckOutsideDrives(const std::wstring& path, HANDLE folder,
                                          const DriveMap& drives) {
  // One mapped drive whose folder could be opened, with the volume serial and file id of that
  // folder, for the walk up the path below.
  struct Root {
    std::unique_ptr<Win32Drive> drive;
    FileIdentity identity;
    char16_t letter;
  };
  std::vector<Root> roots;
  // A letter with no mapping, or whose folder cannot be opened, adds nothing to check against.
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const std::filesystem::path* root = drives.Find(letter);
    if (root == nullptr) continue;
    auto drive = Win32Drive::Open(*root);
    if (!drive) continue;  // no such folder: nothing can lie inside it
    const FileIdentity identity = (*drive)->At({}).identity;
    roots.push_back({std::move(*drive), identity, letter});
  }
  // First test: each drive judges whether the held folder lies inside it. A drive that cannot tell
  // refuses with kInsideUnknown instead of letting the folder through.
  for (const Root& root : roots) {
    auto inside = root.drive->Inside(folder);
    if (!inside) return Refuse(MoveFolderProblem::kInsideUnknown, {}, inside.error().detail);
    if (*inside) return Inside(root.letter);
  }
  // Second test: every folder from `path` up to its root, the root included, is opened and
  // compared with each drive's folder. A folder that cannot be opened or examined is passed over,
  // and the walk goes on to its parent.
  std::filesystem::path at(path);
  while (true) {
    Win32Handle up(::CreateFileW(at.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (up) {
      Result<HandleFacts> facts = FactsOf(up.get());
      for (const Root& root : roots) {
        if (facts && facts->volume == root.identity.device && facts->index == root.identity.inode)
          return Inside(root.letter);
      }
    }
    // Stops at the root, where no relative part is left or the parent is the path itself; for a
    // path ending in \x\y, it tries \x\y, then \x, then the root.
    if (!at.has_relative_path() || at.parent_path() == at) return {};
    at = at.parent_path();
  }
}

}  // namespace

MoveFolderResult<std::shared_ptr<Win32MoveFolder>> Win32MoveFolder::Open(
    const std::filesystem::path& folder, const DriveMap& drives, bool make_missing) {
  std::shared_ptr<Win32MoveFolder> opened(new Win32MoveFolder);
  opened->drives_ = drives;
  std::wstring path = LongPath(folder);
  while (path.ends_with(L'\\') && !path.ends_with(L":\\")) path.pop_back();
  opened->path_ = path;
  // Only an absent path leads to making it. Any other failure here falls through to the open
  // below, which then refuses in the host's words.
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
      Missing(::GetLastError())) {
    if (!make_missing) return Refuse(MoveFolderProblem::kMissing);
    // Made only outside every drive: not even an empty folder is left on a drive.
    const std::wstring parent = std::filesystem::path(path).parent_path().wstring();
    Win32Handle parent_handle(::CreateFileW(parent.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                            nullptr));
    if (!parent_handle) return RefuseByHost(MoveFolderProblem::kCannotMake);
    if (auto outside = CheckOutsideDrives(parent, parent_handle.get(), drives); !outside)
      return std::unexpected(outside.error());
    // ERROR_ALREADY_EXISTS, when another process made the folder in between, is no failure; that
    // folder then passes every check below like one that was already there.
    if (!MakeOwnFolder(path) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return RefuseByHost(MoveFolderProblem::kCannotMake);
  }
  // Held without sharing its deletion: nobody renames or removes it while it is in use.
  opened->folder_ = OpenNoFollow(
      path, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL,
      FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!opened->folder_) return RefuseByHost(MoveFolderProblem::kCannotOpen);
  Result<HandleFacts> facts = FactsOf(opened->folder_.get());
  if (!facts) return RefuseByHost(MoveFolderProblem::kCannotExamine);
  // Since the no-follow open returned the junction or link itself, its reparse attribute shows
  // here, and it is refused instead of being followed.
  if (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return Refuse(MoveFolderProblem::kFolderIsLink);
  if (!(facts->attributes & FILE_ATTRIBUTE_DIRECTORY)) return Refuse(MoveFolderProblem::kNotAFolder);
  if (auto outside = CheckOutsideDrives(path, opened->folder_.get(), drives); !outside)
    return std::unexpected(outside.error());
  // Whoever else may write here chooses what a restore puts back, and where.
  if (auto writer = OtherWriter(opened->folder_.get()); !writer)
    return Refuse(MoveFolderProblem::kCannotExamine, {}, writer.error());
  else if (!writer->empty())
    return Refuse(MoveFolderProblem::kOthersMayWriteByRights, *writer);

  // Made only when the folder may be made; otherwise it must already be there. It is shared for
  // reading and writing but not for deletion, so its name cannot be removed while the handle is
  // held. Not following a reparse point lets the link check below see one.
  opened->manifest_ = Win32Handle(::CreateFileW(
      opened->PathOf(Wide(Utf16FromUtf8(kManifestName))).c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, make_missing ? OPEN_ALWAYS : OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  // Only an absent manifest, and only when the folder may not be made, is reported as kNoManifest;
  // any other failure to open is kManifestNotWritable.
  if (!opened->manifest_ && !make_missing && ::GetLastError() == ERROR_FILE_NOT_FOUND)
    return Refuse(MoveFolderProblem::kNoManifest);
  if (!opened->manifest_) return RefuseByHost(MoveFolderProblem::kManifestNotWritable);
  Result<HandleFacts> manifest = FactsOf(opened->manifest_.get());
  if (!manifest) return RefuseByHost(MoveFolderProblem::kManifestCannotBeExamined);
  if (manifest->attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return Refuse(MoveFolderProblem::kManifestIsLink);
  if (!PlainWithOneName(opened->manifest_.get(), *manifest))
    return Refuse(MoveFolderProblem::kManifestNotPlainFile);
  if (auto writer = OtherWriter(opened->manifest_.get()); !writer)
    return Refuse(MoveFolderProblem::kManifestCannotBeExamined, {}, writer.error());
  else if (!writer->empty())
    return Refuse(MoveFolderProblem::kManifestOthersMayWrite, *writer);
  // Before anything else: what a move that died left here is settled.
  if (auto locked = opened->Lock(); !locked) return std::unexpected(locked.error());
  MoveFolderResult<void> recovered = opened->Recover();
  opened->Unlock();
  if (!recovered) return std::unexpected(recovered.error());
  return opened;
}

// Takes the exclusive lock on one byte at offset 0x40000000 × 2^32, which is 2^62.
// LOCKFILE_FAIL_IMMEDIATELY is not given, so the call waits while another holder has it.
MoveFolderResult<void> Win32MoveFolder::Lock() {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (!::LockFileEx(manifest_.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at))
    return RefuseByHost(MoveFolderProblem::kCannotLock);
  return {};
}

// Releases that same byte; a failure to release is ignored.
void Win32MoveFolder::Unlock() {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  ::UnlockFileEx(manifest_.get(), 0, 1, 0, &at);
}

// Deletes the file at `name` only when its volume serial and file id are those of `copy`, so a
// different file that took the name in the meantime stays. The open does not follow a link, so a
// link at the name is compared itself; the result of MarkForDeletion is ignored.
void Win32MoveFolder::RemoveIfStill(const std::wstring& name, const HandleFacts& copy) {
  Win32Handle stored = OpenNoFollow(PathOf(name), DELETE | FILE_READ_ATTRIBUTES, kShareAll);
  if (!stored) return;
  Result<HandleFacts> facts = FactsOf(stored.get());
  if (facts && facts->volume == copy.volume && facts->index == copy.index)
    (void)MarkForDeletion(stored.get(), "remove the copy");
}

MoveFolderResult<void> Win32MoveFolder::Recover() {
  // The folder is held: a temporary file here belongs to a move that is gone.
  WIN32_FIND_DATAW found;
  // ERROR_FILE_NOT_FOUND only means nothing matched. Each found name is checked again for the
  // prefix and suffix, since the wildcard alone can match more than the long names, short names
  // among them.
  HANDLE search = ::FindFirstFileW(PathOf(L".orvq-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND)
    return RefuseByHost(MoveFolderProblem::kCannotList);
  // Names are collected first and deleted only after the search handle is closed; a delete that
  // fails is ignored.
  std::vector<std::wstring> left;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view name = found.cFileName;
      if (name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix) &&
          !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        left.emplace_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  for (const std::wstring& name : left) ::DeleteFileW(PathOf(name).c_str());

  // Shared for reading only, so nobody writes the journal while it is read.
  Win32Handle journal = OpenNoFollow(PathOf(kJournalName), GENERIC_READ, FILE_SHARE_READ);
  if (!journal) {
    // No journal means no move was left half done.
    if (Missing(::GetLastError())) return {};
    return RefuseByHost(MoveFolderProblem::kJournalCannotBeOpened);
  }
  Result<HandleFacts> facts = FactsOf(journal.get());
  if (!facts || !PlainWithOneName(journal.get(), *facts))
    return Refuse(MoveFolderProblem::kJournalNotPlainFile);
  // At most kLargestJournal bytes are read. The handle is closed before the journal is settled and
  // deleted: opened without FILE_SHARE_DELETE, it would make this process's own DeleteFileW fail.
  Result<std::string> text = ReadSmall(journal.get(), kLargestJournal);
  journal = Win32Handle();
  if (!text) return Refuse(MoveFolderProblem::kJournalCannotBeRead, {}, text.error().detail);
  // When settling fails, the journal stays where it is and the next Recover tries again.
  if (auto settled = SettleJournal(*text); !settled) return settled;
  if (!::DeleteFileW(PathOf(kJournalName).c_str()))
    return RefuseByHost(MoveFolderProblem::kJournalCannotBeOpened);
  return {};
}

// The source file is settled by the identity the journal saved. If anything differs, e.g. the same
// file id but a size of 4095 where 4096 was journaled, or the file is gone, the move took it, and
// its line is appended unless the manifest already has it. If all of it matches, the move never
// took the file.
MoveFolderResult<void> Win32MoveFolder::SettleOwnMove(const JournalHead& head,
                                                      const std::string& line) {
  Win32Handle drive_file =
      OpenNoFollow(Wide(std::string_view(head.path)), FILE_READ_ATTRIBUTES, kShareAll);
  // A file that cannot be opened gets an error here, so it counts as touched, and its line is
  // added.
  Result<HandleFacts> now = drive_file ? FactsOf(drive_file.get()) : Fail(ErrorCode::kNotFound, "");
  const bool untouched = now && now->volume == head.volume && now->index == head.file &&
                         now->size == head.size && now->write_time == head.time;
  if (!untouched) return AppendIfMissing(line);  // the file left its drive
  // The move never took the file: the copy it made goes, the line never was.
  RemoveIfStill(Wide(Utf16FromUtf8(head.stored)),
                HandleFacts{.volume = head.copy_volume, .index = head.copy_file});
  return {};
}

// Gives an empty string when the letter is not mapped; callers take that to mean no drive. Unlike
// Open, every trailing backslash goes, so the root comes back with no separator at its end.
std::wstring Win32MoveFolder::DriveRoot(char16_t letter) const {
  const std::filesystem::path* root = drives_.Find(letter);
  if (root == nullptr) return {};
  std::wstring path = LongPath(*root);
  while (path.ends_with(L'\\')) path.pop_back();
  return path;
}

PlaceNow Win32MoveFolder::Examine(char16_t drive, std::string_view host_path, bool digest) {
  const std::wstring root = DriveRoot(drive);
  if (root.empty()) return PlaceNow::Of(PlaceNow::Kind::kNoDrive);
  return ExaminePlace(root, host_path, digest);
}

// False only when the drive is not mapped; true does not say that anything was removed.
bool Win32MoveFolder::RemoveTemporary(char16_t drive, std::string_view folder,
                                      std::string_view name) {
  const std::wstring root = DriveRoot(drive);
  if (root.empty()) return false;
  RemoveTemporaryAt(root, folder, name);
  return true;
}

// A failure to delete is ignored.
void Win32MoveFolder::RemoveStored(const std::string& name) {
  ::DeleteFileW(PathOf(Wide(Utf16FromUtf8(name))).c_str());
}

// Any error in looking counts the same as not held.
bool Win32MoveFolder::HoldsStored(const std::string& name, std::string_view sha256) {
  const Result<bool> held = HeldByTrustedFile(Wide(Utf16FromUtf8(name)), sha256);
  return held && *held;
}

// Checks only the kind and the size, not the digest: a plain file, not a folder or a link, of
// exactly `size` bytes.
bool Win32MoveFolder::StoredLooksWhole(const std::string& name, std::uint64_t size) {
  Win32Handle stored = OpenNoFollow(PathOf(Wide(Utf16FromUtf8(name))), FILE_READ_ATTRIBUTES, kShareAll);
  Result<HandleFacts> facts = stored ? FactsOf(stored.get()) : Fail(ErrorCode::kNotFound, "");
  return facts && !(facts->attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
         facts->size == size;
}

// Writes the whole journal under a temporary name, opened with no sharing and CREATE_NEW, flushes
// it, closes it, and only then renames it over the journal with write-through. A crash therefore
// leaves either the old journal or the new one. On any failure the temporary file is deleted and
// the old journal stays as it was.
Result<void> Win32MoveFolder::WriteJournal(std::string_view text) {
  const std::wstring temporary = TemporaryName();
  Win32Handle journal(::CreateFileW(PathOf(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!journal) return FailedTo("make the journal");
  // Whole or not at all: it takes its name only once it is written and flushed.
  Result<void> written = WriteAt(journal.get(), 0, text);
  const bool flushed = written && ::FlushFileBuffers(journal.get());
  // Saved at once, before closing the handle can change the thread's last error.
  const DWORD flush_error = ::GetLastError();
  // The handle is closed before the rename, since it was opened with no sharing.
  journal = Win32Handle();
  if (!written || !flushed ||
      !::MoveFileExW(PathOf(temporary).c_str(), PathOf(kJournalName).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The first step that failed gives the error: the write, then the flush, then the rename.
    Error error = !written  ? written.error()
                  : !flushed ? ErrorFromWin32(flush_error, "write the journal")
                             : ErrorFromWin32(::GetLastError(), "write the journal");
    ::DeleteFileW(PathOf(temporary).c_str());
    return std::unexpected(std::move(error));
  }
  return {};
}

void Win32MoveFolder::RemoveJournal() { ::DeleteFileW(PathOf(kJournalName).c_str()); }

// An unfinished move is taken back before the lock is let go, so that the undoing also happens
// under the lock.
Win32MoveFolder::Pending::~Pending() {
  if (!finished_) folder_.TakeBack(*this);
  if (locked_) folder_.Unlock();
}

std::string Win32MoveFolder::Pending::stored_path() const {
  return ShownPath(folder_.PathOf(Wide(Utf16FromUtf8(StoredName(record_.sha256)))));
}

// Compares the size, write time and change time with those taken at Begin. A change time that
// cannot be read counts as 0, which is a change unless Begin read 0 too.
Result<void> Win32MoveFolder::Pending::Unchanged() const {
  Result<HandleFacts> now = FactsOf(source_);
  if (!now) return std::unexpected(now.error());
  if (now->size != status_.size || now->write_time != status_.write_time ||
      ChangeTime(source_).value_or(0) != change_time_)
    return Fail(ErrorCode::kChanged, "changed while it was being moved");
  return {};
}

// finished_ is set first, so the destructor never takes back this move, even when the append below
// fails. A set-aside path goes into the record and the journal is rewritten with the line that
// will actually be appended.
void Win32MoveFolder::Pending::Finish(const SetAsideFile* set_aside) {
  finished_ = true;
  if (set_aside != nullptr) {
    record_.set_aside = set_aside->path;
    record_.at_restart = !set_aside->not_at_restart;
    // The journal waits with the very line that goes in, so that a kill once it is in never
    // adds the journal's other one. Should that fail, the journaled line goes in as it is.
    if (!folder_.WriteMoveJournal(*this)) {
      // When that rewrite fails, the record drops its set-aside path again, so the line appended
      // is the one the journal already holds.
      record_.set_aside.clear();
      record_.at_restart = false;
    }
  }
  folder_.Reached(MoveStep::kUnlinked);
  // When the append fails, the journal stays, and a later Recover settles the line from it.
  if (!folder_.AppendLine(ManifestLine(record_))) return;  // the journal keeps it
  folder_.Reached(MoveStep::kRecorded);
  folder_.RemoveJournal();
}

// Steps in this order: lock, recover, take the source's facts and change time, copy, journal, name
// the copy. locked_ is set as soon as the lock is held, so any early return lets the Pending's
// destructor unlock and take back whatever was already made. The facts are taken before copying so
// that Unchanged can compare against them later.
Result<std::unique_ptr<Win32MoveFolder::Pending>> Win32MoveFolder::Begin(
    void* source, std::wstring source_path, MoveRecord record) {
  std::unique_ptr<Pending> pending(new Pending(*this));
  if (auto locked = Lock(); !locked) return NoLongerServes(locked.error());
  pending->locked_ = true;
  if (auto recovered = Recover(); !recovered) return NoLongerServes(recovered.error());

  pending->source_ = source;
  pending->source_path_ = std::move(source_path);
  Result<HandleFacts> facts = FactsOf(source);
  if (!facts) return std::unexpected(facts.error());
  Result<std::int64_t> change_time = ChangeTime(source);
  if (!change_time) return std::unexpected(change_time.error());
  pending->status_ = *facts;
  pending->change_time_ = *change_time;
  record.metadata = MetadataOf(*facts);
  pending->record_ = std::move(record);
  if (auto copied = CopyIn(*pending); !copied) return std::unexpected(copied.error());
  pending->record_.time = std::chrono::system_clock::now();
  if (auto journaled = Journal(*pending); !journaled) return std::unexpected(journaled.error());
  if (auto named = NameCopy(*pending); !named) return std::unexpected(named.error());
  return pending;
}

Result<void> Win32MoveFolder::CopyIn(Pending& pending) {
  MoveRecord& record = pending.record_;
  ULARGE_INTEGER free_bytes{};
  if (!::GetDiskFreeSpaceExW((path_ + L"\\").c_str(), &free_bytes, nullptr, nullptr))
    return FailedTo("measure the move folder's room");
  // When there is no room, e.g. 1000 free bytes for a 5000-byte file, the source is digested
  // instead of copied, and DigestOf fills record.size. When a file under that digest's name
  // already holds the content, no copy is made and temporary_ stays empty. Otherwise the move is
  // refused, giving both numbers.
  if (free_bytes.QuadPart < pending.status_.size) {
    // No room for a copy; none is needed when the content is stored already.
    Result<std::string> sha = DigestOf(pending.source_, record.size);
    if (!sha) return std::unexpected(sha.error());
    record.sha256 = std::move(*sha);
    Result<bool> held =
        HeldByTrustedFile(Wide(Utf16FromUtf8(StoredName(record.sha256))), record.sha256);
    if (!held) return std::unexpected(held.error());
    if (*held) return {};
    return OwnWords(ErrorCode::kIo,
                    Msg("the move folder has room for {0} bytes, the file holds {1}"),
                    {std::to_string(free_bytes.QuadPart), std::to_string(pending.status_.size)});
  }

  Win32Handle copy;
  // Up to kTemporaryNameTries names are tried, only while a name is already taken; tries 0 to 15
  // are made, and tries + 1 == 16 ends it. Any other error stops at once.
  for (int tries = 0; !copy; ++tries) {
    std::wstring name = TemporaryName();
    copy = Win32Handle(::CreateFileW(PathOf(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (copy) {
      pending.temporary_ = std::move(name);
    } else if (::GetLastError() != ERROR_FILE_EXISTS || tries + 1 == kTemporaryNameTries) {
      return FailedTo("make a file in the move folder");
    }
  }
  Result<HandleFacts> copy_facts = FactsOf(copy.get());
  if (!copy_facts) return FailedTo("examine the copy");
  // The copy's volume and file id are kept so that RemoveIfStill later removes this copy and
  // nothing else.
  pending.copy_ = *copy_facts;
  Reached(MoveStep::kCopying);

  Result<CopiedContent> copied = CopyContent(pending.source_, copy.get());
  if (!copied) {
    Error error = copied.error();
    error.detail = "copy into the move folder: " + error.detail;
    return std::unexpected(std::move(error));
  }
  record.size = copied->size;
  record.sha256 = std::move(copied->sha256);
  // The copy is flushed, then read back through its own handle. Its digest and size must equal
  // what CopyContent reported, or the move fails.
  if (!::FlushFileBuffers(copy.get())) return FailedTo("flush the copy");
  std::uint64_t copied_size = 0;
  Result<std::string> read_back = DigestOf(copy.get(), copied_size);
  if (!read_back) return std::unexpected(read_back.error());
  if (*read_back != record.sha256 || copied_size != record.size)
    return OwnWords(ErrorCode::kIo, Msg("the copy read back differs from the file"));
  Reached(MoveStep::kCopied);
  return {};
}

// journaled_ is set only once the write succeeds, so TakeBack removes only a journal this move
// wrote.
Result<void> Win32MoveFolder::Journal(Pending& pending) {
  if (auto written = WriteMoveJournal(pending); !written) return written;
  pending.journaled_ = true;
  Reached(MoveStep::kJournaled);
  return {};
}

Result<void> Win32MoveFolder::WriteMoveJournal(const Pending& pending) {
  // Keeps the source's identity, the copy's identity, the stored name, and the source path as raw
  // UTF-16 bytes, which SettleOwnMove turns back with Wide.
  JournalHead head{.volume = pending.status_.volume,
                   .file = pending.status_.index,
                   .size = pending.status_.size,
                   .time = pending.status_.write_time,
                   .copy_volume = pending.copy_.volume,
                   .copy_file = pending.copy_.index,
                   .stored = StoredName(pending.record_.sha256),
                   .path = Bytes(pending.source_path_)};
  return WriteJournal(JournalText(head, ManifestLine(pending.record_)));
}

Result<void> Win32MoveFolder::NameCopy(Pending& pending) {
  const std::wstring name = Wide(Utf16FromUtf8(StoredName(pending.record_.sha256)));
  Result<bool> held = HeldByTrustedFile(name, pending.record_.sha256);
  if (!held) return std::unexpected(held.error());
  // With no temporary file, CopyIn had found the content already stored; if that file is now gone,
  // nothing is left to name.
  if (!*held && pending.temporary_.empty())
    return Fail(ErrorCode::kIo, "the stored name came and went: " + ShownPath(name));
  if (!*held) {
    // Never over another file: a name taken meanwhile is looked at like any other.
    if (::MoveFileExW(PathOf(pending.temporary_).c_str(), PathOf(name).c_str(),
                      MOVEFILE_WRITE_THROUGH)) {
      pending.temporary_.clear();  // it is the stored name now
      pending.created_ = true;
    } else if (const DWORD error = ::GetLastError();
               error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      return FailedTo("name the copy in the move folder");
    } else {
      // The name was taken after the check above; that file is accepted only if it holds this very
      // content, and the temporary copy then goes.
      held = HeldByTrustedFile(name, pending.record_.sha256);
      if (!held) return std::unexpected(held.error());
      if (!*held) return Fail(ErrorCode::kIo, "the stored name came and went: " + ShownPath(name));
    }
  }
  // None needed: the temporary copy goes.
  if (!pending.temporary_.empty()) ::DeleteFileW(PathOf(pending.temporary_).c_str());
  pending.temporary_.clear();
  Reached(MoveStep::kStored);
  return {};
}

// Returns false only when nothing has the name. Any other open failure, a file PlainWithOneName
// does not accept, or another digest is an error, not false. It is opened shared for reading only,
// so nobody writes the file while it is digested; its size is read but not compared.
Result<bool> Win32MoveFolder::HeldByTrustedFile(const std::wstring& name,
                                                std::string_view sha256) {
  Win32Handle file = OpenNoFollow(PathOf(name), GENERIC_READ, FILE_SHARE_READ);
  if (!file) {
    if (Missing(::GetLastError())) return false;
    return Fail(ErrorCode::kIo, "something else holds the stored name " + ShownPath(name));
  }
  Result<HandleFacts> facts = FactsOf(file.get());
  if (!facts) return std::unexpected(facts.error());
  if (!PlainWithOneName(file.get(), *facts))
    return Fail(ErrorCode::kIo, "the stored name is held by no plain file: " + ShownPath(name));
  std::uint64_t size = 0;
  Result<std::string> digest = DigestOf(file.get(), size);
  if (!digest) return std::unexpected(digest.error());
  if (*digest != sha256)
    return Fail(ErrorCode::kIo, "another content holds the stored name " + ShownPath(name));
  return true;
}

// The line goes in with a positional write at the size read here, not in append mode.
MoveFolderResult<void> Win32MoveFolder::AppendLine(std::string_view line) {
  HANDLE manifest = manifest_.get();
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(manifest, &size))
    return RefuseByHost(MoveFolderProblem::kManifestCannotBeExamined);
  const auto end = static_cast<std::uint64_t>(size.QuadPart);
  // A last line torn by a crash stays as it is; the new one starts on a line of its own.
  std::string text;
  // For a 10-byte manifest whose last byte is not '\n', byte 9 is read, and the new text is "\n"
  // followed by the line, written at offset 10.
  if (end > 0) {
    OVERLAPPED at{};
    // The offset is split into the low and high 32 bits that OVERLAPPED takes.
    at.Offset = static_cast<DWORD>(end - 1);
    at.OffsetHigh = static_cast<DWORD>((end - 1) >> 32);
    char last = '\n';
    DWORD count = 0;
    if (!::ReadFile(manifest, &last, 1, &count, &at) || count != 1)
      return RefuseByHost(MoveFolderProblem::kManifestCannotBeRead);
    if (last != '\n') text += '\n';
  }
  text += line;
  if (auto written = WriteAt(manifest, end, text); !written) {
    // Nothing half written stays: the next line would be glued to it.
    if (::SetFilePointerEx(manifest, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(manifest))
      ::FlushFileBuffers(manifest);
    return Refuse(MoveFolderProblem::kManifestCannotBeWritten, {}, written.error().detail);
  }
  if (!::FlushFileBuffers(manifest))
    return RefuseByHost(MoveFolderProblem::kManifestCannotBeWritten);
  return {};
}

MoveFolderResult<std::string> Win32MoveFolder::ManifestText() {
  // The whole manifest is read; the only cap is half the largest size_t.
  Result<std::string> text =
      ReadSmall(manifest_.get(), std::numeric_limits<std::size_t>::max() / 2);
  if (!text) return Refuse(MoveFolderProblem::kManifestCannotBeRead, {}, text.error().detail);
  return std::move(*text);
}

// The open shares reading only, so the returned handle keeps the copy from being rewritten or
// deleted while held. Not passing PlainWithOneName is treated the same as a wrong digest or size:
// record.size 100 with a 99-byte file is refused as no longer matching. Any other digest error
// passes up as it is.
Result<Win32Handle> Win32MoveFolder::OpenStored(const MoveRecord& record) {
  const std::string name = StoredName(record.sha256);
  Win32Handle file = OpenNoFollow(PathOf(Wide(Utf16FromUtf8(name))), GENERIC_READ, FILE_SHARE_READ);
  if (!file) {
    if (Missing(::GetLastError()))
      return OwnWords(ErrorCode::kNotFound, Msg("its kept copy is gone: {0}"), {name});
    return FailedTo("open its kept copy " + name);
  }
  Result<HandleFacts> facts = FactsOf(file.get());
  if (!facts) return FailedTo("examine its kept copy " + name);
  std::uint64_t size = 0;
  Result<std::string> sha = PlainWithOneName(file.get(), *facts)
                                ? DigestOf(file.get(), size)
                                : Fail(ErrorCode::kChanged, "");
  if (!sha && sha.error().code != ErrorCode::kChanged) return std::unexpected(sha.error());
  if (!sha || *sha != record.sha256 || size != record.size)
    return OwnWords(ErrorCode::kChanged, Msg("its kept copy no longer matches its digest: {0}"),
                    {name});
  return file;
}

Result<Restored> Win32MoveFolder::PutBack(const ManifestEntry& entry,
                                         const ManifestContents& contents) {
  const MoveRecord& record = entry.record;
  Result<Win32Handle> stored = OpenStored(record);
  if (!stored) return std::unexpected(stored.error());

  const std::optional<WindowsPath> path = ParseWindowsPath(record.path);
  // A record path that does not parse gives an empty root and is refused as unmapped, so *path
  // below is only reached when it parsed.
  const std::wstring drive_root = path ? DriveRoot(path->drive) : std::wstring();
  if (drive_root.empty()) return OwnWords(ErrorCode::kNotFound, Msg("its drive is not mapped"));
  Result<std::string> host_path = HostPathToPutBack(record, *path);
  if (!host_path) return std::unexpected(host_path.error());
  RestoreRecord restore = RecordOf(entry, contents);
  Result<PutBackPlace> place = FreePlace(drive_root, *host_path);
  if (!place) {
    // A restore that stopped between naming the file and writing its line left the file
    // there, whole: it is back, and its line and the copy's going are what is left to do.
    if (place.error().code != ErrorCode::kNotEmpty ||
        !HoldsAlready(drive_root, *host_path, record))
      return std::unexpected(place.error());
  } else if (auto put = PutInPlace(*place, stored->get(), record.sha256, record.metadata,
                                   JournaledSteps(restore, path->drive, place->path,
                                                  HostPathNames(*host_path).back()));
             !put) {
    // A journal written for this restore goes when the put fails.
    if (restore.journaled) RemoveJournal();
    return std::unexpected(put.error());
  }
  // The stored copy's handle is closed before Record: opened without FILE_SHARE_DELETE, it would
  // keep that copy from being deleted.
  stored = Win32Handle();
  return Record(restore);
}

// Removes what an unfinished move made: its temporary file, the stored file only if this move's
// rename created it and the name still leads to that copy, and the journal only if this move wrote
// it.
void Win32MoveFolder::TakeBack(Pending& pending) {
  if (!pending.temporary_.empty()) ::DeleteFileW(PathOf(pending.temporary_).c_str());
  // Only the copy this move put there: a name that leads elsewhere by now is left alone.
  if (pending.created_)
    RemoveIfStill(Wide(Utf16FromUtf8(StoredName(pending.record_.sha256))), pending.copy_);
  if (pending.journaled_) RemoveJournal();
}

}  // namespace orvinta
