/*
 * Puts kept files back on Windows drives and examines their places. Every walk starts at the
 * drive's folder and adds one WindowsCallName at a time. Each step is opened with OpenNoFollow, so
 * a reparse point shows as one rather than being passed through, and it is refused. MetadataOf
 * turns handle facts into manifest metadata, and KeptAttributesOf and FileTimeOf turn that back
 * into what Windows takes. FreePlace finds and prepares the place. PutInPlace then writes under a
 * journaled temporary name and gives the real name last, while HoldsAlready, ExaminePlace and
 * RemoveTemporaryAt serve the settling of a move that died.
 */
#include "platform/win32_put_back.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/call_name.h"
#include "platform/dos_attributes.h"
#include "platform/host_name.h"
#include "platform/kept_place.h"
#include "platform/utf8.h"
#include "platform/win32_drive.h"

namespace orvinta {
namespace {

// The DOS attributes a file keeps through a move.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// Inspection opens share everything, so looking at a file never bars another program from reading,
// writing or deleting it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Tries at a free temporary name before giving up.
constexpr int kTemporaryNameTries = 16;

// The FILETIME of `time`, a part of 100 ns dropped. A time Windows cannot keep (before 1601,
// past the 63 bits a file time has) becomes the nearest one it can, as a POSIX file system
// does with a time beyond its own range: the file itself is what matters. Never 0, which
// would leave the time unset.
FILETIME FileTimeOf(const KeptTime& time) {
  constexpr std::int64_t kEarliest = 1;
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  // Ticks counted from 1970, so adding kWindowsTicksTo1970 gives the count FILETIME keeps; when
  // either step overflows, the sign of the seconds picks the nearest end.
  const std::optional<std::int64_t> ticks = CountOf(time, kWindowsTick);
  std::int64_t count = 0;
  if (!ticks || __builtin_add_overflow(*ticks, kWindowsTicksTo1970, &count))
    count = time.seconds < 0 ? kEarliest : kLatest;
  // A time before 1601 gives a negative count here, which becomes 1, the earliest time that is
  // still set.
  count = std::max(count, kEarliest);
  // Split into low and high 32 bits: a count of 0x100000002 gives dwLowDateTime 2 and
  // dwHighDateTime 1.
  return FILETIME{static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)};
}

// The attributes a kept file gets back.
DWORD KeptAttributesOf(const KeptMetadata& metadata) {
  // The first DOSATTRIB value that parses wins; one that does not parse is skipped, and the scan
  // goes on.
  for (const auto& [name, value] : metadata.xattrs) {
    if (name != kDosAttribXattr) continue;
    if (std::optional<DosAttributes> parsed = ParseDosAttrib(value))
      return *parsed & kKeptAttributes;
  }
  // Kept by a POSIX host without that attribute: read-only is the missing write bits.
  return (metadata.mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
}

// kNotEmpty is the code PutInPlace promises when the place is taken.
std::unexpected<Error> Taken(std::string_view path) {
  return OwnWords(ErrorCode::kNotEmpty, Msg("its place is taken: {0}"), {std::string(path)});
}

// The names of `host_path` as the system's calls take them; nullopt when one is no place on a
// drive.
std::optional<std::vector<std::wstring>> WindowsNames(std::string_view host_path) {
  std::vector<std::wstring> names;
  for (const std::string& name : HostPathNames(host_path)) {
    // A single name the system would not take as it stands makes the whole path no place.
    const std::optional<WindowsCallName> call_name = WindowsCallName::Of(DecodeHostName(name));
    if (!call_name) return std::nullopt;
    names.emplace_back(call_name->text().begin(), call_name->text().end());
  }
  return names;
}

// Backup semantics let folders be opened too; opening the reparse point itself lets its attribute
// be seen.
Win32Handle OpenNoFollow(const std::wstring& path, DWORD access) {
  return Win32Handle(::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
}

}  // namespace

KeptMetadata MetadataOf(const HandleFacts& facts) {
  const DWORD attributes = facts.attributes & kKeptAttributes;
  char text[16];
  // The mask leaves at most four bits, so the text never outgrows "0x" and two digits: read-only
  // with archive gives "0x21" and mode 0444.
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(attributes));
  return KeptMetadata{.mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0644u,
                      .uid = 0,
                      .gid = 0,
                      .mtime = KeptTimeOf(facts.write_time - kWindowsTicksTo1970, kWindowsTick),
                      .xattrs = {{kDosAttribXattr, text}}};
}

Result<PutBackPlace> FreePlace(const std::wstring& drive_root, std::string_view host_path) {
  std::optional<std::vector<std::wstring>> names = WindowsNames(host_path);
  if (!names)
    return OwnWords(ErrorCode::kNotFound, Msg("no place on a drive: {0}"),
                    {EscapeHostPath(host_path)});
  std::wstring at = drive_root;
  std::string walked;
  // Every name but the last is a folder. Creating it first and then opening it is needed because
  // ERROR_ALREADY_EXISTS says nothing of whether what is there is a folder or a link.
  for (std::size_t i = 0; i + 1 < names->size(); ++i) {
    at += L"\\" + (*names)[i];
    // Kept only for messages: "windows/", then "windows/system32/".
    walked += EscapeHostPath(HostPathNames(host_path)[i]) + "/";
    if (!::CreateDirectoryW(at.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return FailedTo("make the folder " + walked);
    Win32Handle folder = OpenNoFollow(at, FILE_READ_ATTRIBUTES);
    if (!folder) return FailedTo("open the folder " + walked);
    Result<HandleFacts> facts = FactsOf(folder.get());
    if (!facts) return FailedTo("examine " + walked);
    if (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)
      return OwnWords(ErrorCode::kThroughLink, Msg("a link on the way: {0}"), {walked});
    if (!(facts->attributes & FILE_ATTRIBUTE_DIRECTORY)) return Taken(walked);
  }
  const std::wstring place = at + L"\\" + names->back();
  // The place counts as free only when the lookup fails with "not found"; any other failure, such
  // as access denied, counts as taken.
  if (::GetFileAttributesW(place.c_str()) != INVALID_FILE_ATTRIBUTES ||
      (::GetLastError() != ERROR_FILE_NOT_FOUND && ::GetLastError() != ERROR_PATH_NOT_FOUND))
    return Taken(EscapeHostPath(host_path));
  // The host path of the parent: "windows/system32/help.hta" gives "windows/system32", and a name
  // without a slash gives "".
  const std::size_t slash = host_path.rfind('/');
  return PutBackPlace{at, names->back(),
                      std::string(slash == std::string_view::npos ? "" : host_path.substr(0, slash))};
}

PlaceNow ExaminePlace(const std::wstring& drive_root, std::string_view host_path, bool digest) {
  using Kind = PlaceNow::Kind;
  std::optional<std::vector<std::wstring>> names = WindowsNames(host_path);
  if (!names) return PlaceNow::Of(Kind::kOther);
  std::wstring at = drive_root;
  for (std::size_t i = 0; i < names->size(); ++i) {
    at += L"\\" + (*names)[i];
    const bool last = i + 1 == names->size();
    // Read access is asked only of the last name, and only when a digest is wanted.
    Win32Handle entry = OpenNoFollow(at, FILE_READ_ATTRIBUTES | (last && digest ? GENERIC_READ : 0));
    if (!entry) {
      const DWORD error = ::GetLastError();
      // Any failure other than "missing" leaves the place unknown, so it is reported as kOther.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        return PlaceNow::Of(Kind::kOther);
      // A missing last name means the file is gone; a missing earlier name means its folder is
      // gone.
      return PlaceNow::Of(last ? Kind::kAbsent : Kind::kNoFolder);
    }
    Result<HandleFacts> facts = FactsOf(entry.get());
    // A reparse point anywhere, or a non-folder on the way, makes the place something else.
    if (!facts || (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        ((facts->attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !last))
      return PlaceNow::Of(Kind::kOther);
    if (!last) continue;
    if (facts->attributes & FILE_ATTRIBUTE_DIRECTORY) return PlaceNow::Of(Kind::kOther);
    PlaceNow now = PlaceNow::Of(Kind::kPlainFile);
    now.file = {facts->volume, facts->index};
    now.size = facts->size;
    now.mtime = KeptTimeOf(facts->write_time - kWindowsTicksTo1970, kWindowsTick);
    if (digest) {
      std::uint64_t size = 0;
      Result<std::string> sha = DigestOf(entry.get(), size);
      if (!sha) return PlaceNow::Of(Kind::kOther);
      now.sha256 = std::move(*sha);
    }
    return now;
  }
  // Reached only when the host path has no names.
  return PlaceNow::Of(Kind::kOther);  // the drive's folder itself is no file's place
}

void RemoveTemporaryAt(const std::wstring& drive_root, std::string_view folder,
                       std::string_view name) {
  std::wstring at = drive_root;
  // An empty folder means the drive's folder itself.
  if (!folder.empty()) {
    std::optional<std::vector<std::wstring>> names = WindowsNames(folder);
    if (!names) return;
    for (const std::wstring& step : *names) {
      at += L"\\" + step;
      Win32Handle entry = OpenNoFollow(at, FILE_READ_ATTRIBUTES);
      Result<HandleFacts> facts = entry ? FactsOf(entry.get()) : Fail(ErrorCode::kNotFound);
      if (!facts || (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    }
  }
  // The name comes as UTF-8, as the journal keeps it; one the system would not take is left alone.
  const std::optional<WindowsCallName> temporary = WindowsCallName::Of(Utf16FromUtf8(name));
  if (!temporary) return;
  const std::wstring path =
      at + L"\\" + std::wstring(temporary->text().begin(), temporary->text().end());
  Win32Handle entry = OpenNoFollow(path, FILE_READ_ATTRIBUTES);
  Result<HandleFacts> facts = entry ? FactsOf(entry.get()) : Fail(ErrorCode::kNotFound);
  entry = Win32Handle();
  if (!facts || (facts->attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return;
  // A crash may have come after its attributes were given: read-only would bar the delete.
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
}

bool HoldsAlready(const std::wstring& drive_root, std::string_view host_path,
                  const MoveRecord& record) {
  std::optional<std::vector<std::wstring>> names = WindowsNames(host_path);
  if (!names) return false;
  std::wstring at = drive_root;
  // The last name is checked too, so a link at the place itself fails the test.
  for (const std::wstring& name : *names) {
    at += L"\\" + name;
    Win32Handle entry = OpenNoFollow(at, FILE_READ_ATTRIBUTES);
    Result<HandleFacts> facts = entry ? FactsOf(entry.get()) : Fail(ErrorCode::kNotFound);
    if (!facts || (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  }
  Win32Handle file = OpenNoFollow(at, GENERIC_READ);
  Result<HandleFacts> facts = file ? FactsOf(file.get()) : Fail(ErrorCode::kNotFound);
  if (!facts || (facts->attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // The attributes a restore gives (the archive bit aside, which the system sets as it likes).
  constexpr DWORD kCompared = kKeptAttributes & ~FILE_ATTRIBUTE_ARCHIVE;
  // A record without metadata expects none of read-only, hidden or system on the file.
  const DWORD kept = record.metadata ? KeptAttributesOf(*record.metadata) : 0;
  if ((facts->attributes & kCompared) != (kept & kCompared)) return false;
  std::uint64_t read = 0;
  const Result<std::string> digest = DigestOf(file.get(), read);
  // Both the digest and the byte count must match, so a file with extra bytes is not taken for the
  // kept one.
  return digest && *digest == record.sha256 && read == record.size;
}

Result<void> PutInPlace(const PutBackPlace& place, void* stored, std::string_view sha256,
                        const std::optional<KeptMetadata>& metadata, const PutSteps& steps) {
  // Windows has no unnamed files: a temporary name, which the journal names first, so that
  // whoever next holds the move folder removes what a crash left.
  std::wstring temporary;
  std::string temporary_name;
  Win32Handle file;
  // Each try journals its name before creating the file, so a crash in between leaves nothing
  // unjournaled. CREATE_NEW fails with ERROR_FILE_EXISTS on a clash, for at most 16 tries. Sharing
  // nothing keeps others out while the file is written.
  for (int tries = 0; !file; ++tries) {
    const std::wstring name = TemporaryName();
    temporary_name = ToDisplayUtf8({reinterpret_cast<const char16_t*>(name.data()), name.size()});
    if (auto journaled = steps.journal(temporary_name, std::nullopt); !journaled)
      return journaled;
    temporary = place.folder + L"\\" + name;
    file = Win32Handle(::CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && (::GetLastError() != ERROR_FILE_EXISTS || tries + 1 == kTemporaryNameTries))
      return FailedTo("make a file in the folder");
  }
  // The handle must close first: opened with no sharing, it would bar its own delete. Clearing the
  // attributes undoes a read-only bit given later.
  auto drop = [&](std::unexpected<Error> error) {
    file = Win32Handle();
    ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temporary.c_str());
    return error;
  };
  Result<CopiedContent> copied = CopyContent(stored, file.get());
  if (!copied) return drop(std::unexpected(copied.error()));
  // The digest of what was actually copied, so a kept file that changed under the copy never gets
  // its name.
  if (copied->sha256 != sha256)
    return drop(OwnWords(ErrorCode::kChanged, Msg("the kept copy changed while it was put back")));
  if (metadata) {
    const FILETIME written = FileTimeOf(metadata->mtime);
    // Only the last-write time is given; creation and access times stay as the system set them.
    if (!::SetFileTime(file.get(), nullptr, nullptr, &written))
      return drop(FailedTo("give the file its time"));
  }
  // Flushed before the journal records the file's identity, so a recorded file is one that is on
  // the disk.
  if (!::FlushFileBuffers(file.get())) return drop(FailedTo("flush the file"));
  // The journal knows the file it wrote before its name appears: a crash after that is
  // finished by whoever next holds the move folder.
  Result<HandleFacts> written = FactsOf(file.get());
  if (!written) return drop(std::unexpected(written.error()));
  if (auto journaled =
          steps.journal(temporary_name, JournaledFile{written->volume, written->index});
      !journaled)
    return drop(std::unexpected(journaled.error()));
  // Closed before attributes and rename, which open the file by path and would meet the unshared
  // handle.
  file = Win32Handle();
  const DWORD attributes = metadata ? KeptAttributesOf(*metadata) : 0;
  if (attributes != 0 && !::SetFileAttributesW(temporary.c_str(), attributes))
    return drop(FailedTo("give the file its attributes"));
  steps.reached(MoveStep::kPutting);
  // The name last, and never over another.
  const std::wstring name = place.folder + L"\\" + place.name;
  // Without MOVEFILE_REPLACE_EXISTING the rename fails rather than replace a file that appeared
  // meanwhile. Write-through returns only once the rename is on the disk.
  if (!::MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    // Run only for its cleanup. The error code was saved first because cleanup resets the last
    // error, and it is put back before FailedTo reads it.
    drop(std::unexpected(Error{}));
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      return Taken(ToDisplayUtf8({reinterpret_cast<const char16_t*>(place.name.data()),
                                  place.name.size()}));
    ::SetLastError(error);
    return FailedTo("name the file");
  }
  steps.reached(MoveStep::kPut);
  return {};
}

}  // namespace orvinta
