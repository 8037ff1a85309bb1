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
#include "platform/win32_drive.h"

namespace orvinta {
namespace {

// The DOS attributes a file keeps through a move.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Tries at a free temporary name before giving up.
constexpr int kTemporaryNameTries = 16;

// A FILETIME counts 100 ns since 1601; this many of them lie before 1970.
constexpr std::int64_t kEpochDifference = 116'444'736'000'000'000;
constexpr std::int64_t kTick = 100;

// The FILETIME of `time`, a part of 100 ns dropped. A time Windows cannot keep (before 1601,
// past the 63 bits a file time has) becomes the nearest one it can, as a POSIX file system
// does with a time beyond its own range: the file itself is what matters. Never 0, which
// would leave the time unset.
FILETIME FileTimeOf(const KeptTime& time) {
  constexpr std::int64_t kEarliest = 1;
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  const std::optional<std::int64_t> ticks = CountOf(time, kTick);
  std::int64_t count = 0;
  if (!ticks || __builtin_add_overflow(*ticks, kEpochDifference, &count))
    count = time.seconds < 0 ? kEarliest : kLatest;
  count = std::max(count, kEarliest);
  return FILETIME{static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)};
}

// The attributes a kept file gets back.
DWORD KeptAttributesOf(const KeptMetadata& metadata) {
  for (const auto& [name, value] : metadata.xattrs) {
    if (name != kDosAttribXattr) continue;
    if (std::optional<DosAttributes> parsed = ParseDosAttrib(value))
      return *parsed & kKeptAttributes;
  }
  // Kept by a POSIX host without that attribute: read-only is the missing write bits.
  return (metadata.mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
}

std::unexpected<Error> Taken(std::string_view path) {
  return Fail(ErrorCode::kNotEmpty, "its place is taken: " + std::string(path));
}

// The names of `host_path` as the system's calls take them; nullopt when one is no place on a
// drive.
std::optional<std::vector<std::wstring>> WindowsNames(std::string_view host_path) {
  std::vector<std::wstring> names;
  for (const std::string& name : HostPathNames(host_path)) {
    const std::optional<WindowsCallName> call_name = WindowsCallName::Of(DecodeHostName(name));
    if (!call_name) return std::nullopt;
    names.emplace_back(call_name->text().begin(), call_name->text().end());
  }
  return names;
}

Win32Handle OpenNoFollow(const std::wstring& path, DWORD access) {
  return Win32Handle(::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
}

}  // namespace

KeptMetadata MetadataOf(const HandleFacts& facts) {
  const DWORD attributes = facts.attributes & kKeptAttributes;
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(attributes));
  return KeptMetadata{.mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0644u,
                      .uid = 0,
                      .gid = 0,
                      .mtime = KeptTimeOf(facts.write_time - kEpochDifference, kTick),
                      .xattrs = {{kDosAttribXattr, text}}};
}

Result<PutBackPlace> FreePlace(const std::wstring& drive_root, std::string_view host_path) {
  std::optional<std::vector<std::wstring>> names = WindowsNames(host_path);
  if (!names)
    return Fail(ErrorCode::kNotFound, "no place on a drive: " + EscapeHostPath(host_path));
  std::wstring at = drive_root;
  std::string walked;
  for (std::size_t i = 0; i + 1 < names->size(); ++i) {
    at += L"\\" + (*names)[i];
    walked += EscapeHostPath(HostPathNames(host_path)[i]) + "/";
    if (!::CreateDirectoryW(at.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return FailedTo("make the folder " + walked);
    Win32Handle folder = OpenNoFollow(at, FILE_READ_ATTRIBUTES);
    if (!folder) return FailedTo("open the folder " + walked);
    Result<HandleFacts> facts = FactsOf(folder.get());
    if (!facts) return FailedTo("examine " + walked);
    if (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)
      return Fail(ErrorCode::kThroughLink, "a link on the way: " + walked);
    if (!(facts->attributes & FILE_ATTRIBUTE_DIRECTORY)) return Taken(walked);
  }
  const std::wstring place = at + L"\\" + names->back();
  if (::GetFileAttributesW(place.c_str()) != INVALID_FILE_ATTRIBUTES ||
      (::GetLastError() != ERROR_FILE_NOT_FOUND && ::GetLastError() != ERROR_PATH_NOT_FOUND))
    return Taken(EscapeHostPath(host_path));
  return PutBackPlace{at, names->back()};
}

bool HoldsAlready(const std::wstring& drive_root, std::string_view host_path,
                  const MoveRecord& record) {
  std::optional<std::vector<std::wstring>> names = WindowsNames(host_path);
  if (!names) return false;
  std::wstring at = drive_root;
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
  const DWORD kept = record.metadata ? KeptAttributesOf(*record.metadata) : 0;
  if ((facts->attributes & kCompared) != (kept & kCompared)) return false;
  std::uint64_t read = 0;
  const Result<std::string> digest = DigestOf(file.get(), read);
  return digest && *digest == record.sha256 && read == record.size;
}

Result<void> PutInPlace(const PutBackPlace& place, void* stored, std::string_view sha256,
                        const std::optional<KeptMetadata>& metadata) {
  std::wstring temporary;
  Win32Handle file;
  for (int tries = 0; !file; ++tries) {
    temporary = place.folder + L"\\" + TemporaryName();
    file = Win32Handle(::CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && (::GetLastError() != ERROR_FILE_EXISTS || tries + 1 == kTemporaryNameTries))
      return FailedTo("make a file in the folder");
  }
  auto drop = [&](std::unexpected<Error> error) {
    file = Win32Handle();
    ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temporary.c_str());
    return error;
  };
  Result<CopiedContent> copied = CopyContent(stored, file.get());
  if (!copied) return drop(std::unexpected(copied.error()));
  if (copied->sha256 != sha256)
    return drop(Fail(ErrorCode::kChanged, "the kept copy changed while it was put back"));
  if (metadata) {
    const FILETIME written = FileTimeOf(metadata->mtime);
    if (!::SetFileTime(file.get(), nullptr, nullptr, &written))
      return drop(FailedTo("give the file its time"));
  }
  if (!::FlushFileBuffers(file.get())) return drop(FailedTo("flush the file"));
  file = Win32Handle();
  const DWORD attributes = metadata ? KeptAttributesOf(*metadata) : 0;
  if (attributes != 0 && !::SetFileAttributesW(temporary.c_str(), attributes))
    return drop(FailedTo("give the file its attributes"));
  // The name last, and never over another.
  const std::wstring name = place.folder + L"\\" + place.name;
  if (!::MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    drop(std::unexpected(Error{}));
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      return Taken(ToDisplayUtf8({reinterpret_cast<const char16_t*>(place.name.data()),
                                  place.name.size()}));
    ::SetLastError(error);
    return FailedTo("name the file");
  }
  return {};
}

}  // namespace orvinta
