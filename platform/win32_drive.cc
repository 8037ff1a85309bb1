/*
 * Maps Windows path components onto a host folder through Win32 handles, reading each folder in
 * bulk once and caching its entries in a tree of Folder and Entry records. Resolve walks the
 * components: Load lists a folder on first use, sorting its names and building child Folders for
 * subfolders, and Examine follows a link only when the walk reaches it. Every handle comes from
 * OpenInside, which opens a long path built by FolderPath or HostPath and rejects one whose system
 * name lies outside the root name taken at Open. Child folders point back to their parent and
 * their sorted place, so paths are rebuilt from the tree and no path is stored.
 */
#include "platform/win32_drive.h"

#include <windows.h>
#include <winioctl.h>
#include <winternl.h>

#include <array>

#include "platform/host_name.h"
#include "platform/nt_file.h"
#include "platform/path_walk.h"
#include "platform/win32_error.h"
#include "platform/windows_path.h"

namespace orvinta {
namespace {

// A bulk read of a folder fills this much at a time: some hundreds of entries per call.
constexpr DWORD kListingBuffer = 64 * 1024;

// This reinterpretation relies on wchar_t being 16-bit UTF-16 on Windows, the same layout as
// char16_t.
const wchar_t* Wide(std::u16string_view text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

// The part of a handle's name that says where it is, letter case aside: upper-cased by the
// same table as every name look-up, so both builds agree on what counts as the same name.
Result<std::u16string> FoldedName(HANDLE handle) {
  // Trailing separators are dropped so a volume root and a folder compare alike in Inside.
  auto name = HandleName(handle);
  if (!name) return name;
  while (name->ends_with(u'\\')) name->pop_back();
  return UpperCase(*name);
}

// A reparse point that stands for another file or folder (symbolic link, junction, mount
// point), as opposed to one that only says how its data is kept (deduplication, cloud files).
bool IsLink(DWORD attributes, DWORD reparse_tag) {
  // The name-surrogate bit of the tag separates links from data-only reparse points, which are
  // treated as plain files or folders.
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(reparse_tag);
}

// Opens a path as it stands ("\\?\" form), sharing everything, deletion included; on 64-bit
// Windows a 32-bit build reaches the real System32, not SysWOW64.
Win32Handle OpenPath(const std::wstring& path, DWORD access, DWORD flags) {
  RedirectionOff redirection_off;
  return Win32Handle(::CreateFileW(path.c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, flags, nullptr));
}

Win32Drive::Kind KindOf(DWORD attributes) {
  // The folder bit is tested first, so anything marked both folder and device counts as a folder.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Win32Drive::Kind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return Win32Drive::Kind::kOther;
  return Win32Drive::Kind::kFile;
}

}  // namespace

std::wstring LongPath(const std::filesystem::path& folder) {
  std::wstring given = folder.wstring();
  // A zero-size call returns the size needed, terminator included; the second call returns the
  // length without it, and resize drops the extra zero. If either call fails, the path is used as
  // given.
  DWORD size = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  if (size != 0) full.resize(::GetFullPathNameW(given.c_str(), size, full.data(), nullptr));
  if (size == 0 || full.empty()) full = given;
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  // A UNC path such as \\server\share becomes \\?\UNC\server\share.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string ShownPath(std::wstring_view path) {
  // \\?\UNC\server\share loses eight characters, leaving server\share, which the recursion shows
  // as \\server\share.
  if (path.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + ShownPath(path.substr(8));
  if (path.starts_with(L"\\\\?\\")) path.remove_prefix(4);
  return ToDisplayUtf8({reinterpret_cast<const char16_t*>(path.data()), path.size()});
}

Win32Handle& Win32Handle::operator=(Win32Handle&& other) noexcept {
  if (this != &other) {
    // The old handle is closed before the new one is taken over, and the check against self keeps
    // a self-move from closing the only handle.
    if (*this) ::CloseHandle(handle_);
    handle_ = other.Release();
  }
  return *this;
}

Win32Handle::~Win32Handle() {
  if (*this) ::CloseHandle(handle_);
}

// CreateFileW reports failure as INVALID_HANDLE_VALUE, the same value a default handle holds, so a
// failed open tests false.
Win32Handle::operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

void* Win32Handle::Release() {
  void* handle = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  return handle;
}

Result<std::unique_ptr<Win32Drive>> Win32Drive::Open(const std::filesystem::path& host_folder) {
  std::unique_ptr<Win32Drive> drive(new Win32Drive);
  drive->root_path_ = LongPath(host_folder);
  // "\\?\D:\xp\" names the folder; "\\?\D:" alone would be the volume.
  while (drive->root_path_.size() > 7 && drive->root_path_.ends_with(L'\\') &&
         drive->root_path_[drive->root_path_.size() - 2] != L':')
    drive->root_path_.pop_back();
  if (drive->root_path_.ends_with(L':')) drive->root_path_ += L'\\';
  Win32Handle root = OpenPath(drive->root_path_, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                              FILE_FLAG_BACKUP_SEMANTICS);
  if (!root) return std::unexpected(ErrorFromWin32(::GetLastError(), "open drive folder"));
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(root.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return Fail(ErrorCode::kNotFound, "not a folder: " + host_folder.string());
  auto root_name = FoldedName(root.get());
  if (!root_name) return std::unexpected(root_name.error());
  drive->root_name_ = std::move(*root_name);
  // The root is filled in by hand, already examined, because no listing ever shows it.
  drive->root_entry_.examined = true;
  drive->root_entry_.kind = Kind::kFolder;
  drive->root_entry_.leads_to = &drive->root_;
  drive->root_entry_.identity = {info.dwVolumeSerialNumber,
                                 (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                                 0};
  return drive;
}

Result<bool> Win32Drive::Inside(void* handle) const {
  auto name = FoldedName(handle);
  if (!name) return std::unexpected(name.error());
  // A boundary check follows the prefix test: with root name ...\XP, ...\XP and ...\XP\WINDOWS are
  // inside, but ...\XPX is not.
  return name->starts_with(root_name_) &&
         (name->size() == root_name_.size() || (*name)[root_name_.size()] == u'\\');
}

Result<Win32Handle> Win32Drive::OpenInside(const std::wstring& path, std::uint32_t access,
                                           bool follow) {
  // Without following, a link in the last component is opened as itself, not as its target.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  Win32Handle handle = OpenPath(path, access, flags);
  if (!handle) return std::unexpected(ErrorFromWin32(::GetLastError(), "open"));
  // Where the system cannot say where a handle leads, the place is not checked; only one
  // known to lead out of the drive is as if absent.
  auto inside = Inside(handle.get());
  if (!inside) return std::unexpected(inside.error());
  if (!*inside) return Fail(ErrorCode::kNotFound, "leads out of the drive");
  return handle;
}

std::u16string_view Win32Drive::NameAt(Place place) const {
  return place.folder ? place.folder->names.Name(place.index) : std::u16string_view{};
}

std::wstring Win32Drive::FolderPath(const Folder& folder) const {
  if (folder.parent == nullptr) return root_path_;
  std::wstring path = FolderPath(*folder.parent);
  if (!path.ends_with(L'\\')) path += L'\\';
  std::u16string_view name = folder.parent->names.Name(folder.index);
  path.append(Wide(name), name.size());
  return path;
}

std::wstring Win32Drive::HostPath(Place place) const {
  if (place.folder == nullptr) return root_path_;
  std::wstring path = FolderPath(*place.folder);
  if (!path.ends_with(L'\\')) path += L'\\';
  std::u16string_view name = NameAt(place);
  path.append(Wide(name), name.size());
  return path;
}

Result<void> Win32Drive::Load(Folder& folder) {
  if (folder.loaded) return {};
  // The parent's entry is the one compared below, or root_entry_ for the drive root.
  const Entry& self = folder.parent ? folder.parent->entries[folder.index] : root_entry_;
  auto handle = OpenInside(FolderPath(folder), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, true);
  if (!handle) return std::unexpected(handle.error());
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle->get(), &info))
    return std::unexpected(ErrorFromWin32(::GetLastError(), "examine folder"));
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return Fail(ErrorCode::kChanged, "no longer a folder");
  const std::uint64_t file_id = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  // The folder listed must be the one seen in its parent, not another put in its place.
  if (!self.is_link &&
      (self.identity.device != info.dwVolumeSerialNumber || self.identity.inode != file_id))
    return Fail(ErrorCode::kChanged, "replaced since its parent was listed");

  struct Raw {
    DWORD attributes;
    DWORD reparse_tag;
    std::uint64_t size;
    std::uint64_t file_id;
    std::int64_t change_time;
  };
  std::vector<Raw> raws;
  // Records are 8-byte aligned inside a buffer whose own alignment comes from its uint64_t
  // elements.
  std::vector<std::uint64_t> buffer(kListingBuffer / sizeof(std::uint64_t));  // 8-byte aligned
  for (bool restart = true;; restart = false) {
    // The first call restarts the scan at the folder's start; an empty read ends it.
    auto read = ReadFolderEntries(handle->get(), restart, buffer);
    if (!read) return std::unexpected(read.error());
    if (!*read) break;
    const auto* at = reinterpret_cast<const std::byte*>(buffer.data());
    while (true) {
      const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(at);
      std::u16string_view name(reinterpret_cast<const char16_t*>(record->FileName),
                               record->FileNameLength / sizeof(wchar_t));
      if (name != u"." && name != u"..") {
        folder.names.Add(name);
        // For a reparse point the field of the extended attributes' size holds its tag.
        raws.push_back({record->FileAttributes, record->EaSize,
                        static_cast<std::uint64_t>(record->EndOfFile.QuadPart),
                        static_cast<std::uint64_t>(record->FileId.QuadPart),
                        record->ChangeTime.QuadPart});
      }
      // Records are chained by byte offset, and zero marks the last one in this buffer.
      if (record->NextEntryOffset == 0) break;
      at += record->NextEntryOffset;
    }
  }

  // Sorting reorders the names only; order maps each sorted place back to the read order, which
  // raws keeps.
  const std::vector<std::uint32_t> order = folder.names.Sort();
  folder.entries.resize(order.size());
  for (std::uint32_t place = 0; place < order.size(); ++place) {
    const Raw& raw = raws[order[place]];
    Entry& entry = folder.entries[place];
    // The change time is part of the identity, so a file rewritten in place differs from the one
    // listed.
    entry.identity = {info.dwVolumeSerialNumber, raw.file_id, raw.change_time};
    entry.attributes = raw.attributes;
    entry.is_link = IsLink(raw.attributes, raw.reparse_tag);
    if (entry.is_link) continue;  // followed when first needed
    entry.examined = true;
    entry.kind = KindOf(raw.attributes);
    entry.size = raw.size;
    if (entry.kind == Kind::kFolder) {
      entry.own_folder = std::make_unique<Folder>();
      // A child records its parent and sorted place, which FolderPath uses to rebuild its path.
      entry.own_folder->parent = &folder;
      entry.own_folder->index = place;
      entry.leads_to = entry.own_folder.get();
    }
  }
  folder.loaded = true;
  return {};
}

Result<void> Win32Drive::Examine(Folder& folder, std::uint32_t index) {
  Entry& entry = folder.entries[index];
  if (entry.examined) return {};
  // The entry is marked first and starts as absent, so a link that cannot be opened or examined is
  // remembered as absent and never retried.
  entry.examined = true;
  entry.kind = Kind::kAbsent;
  // A link that leads out of the drive, nowhere, or round in a loop is as if absent.
  auto handle = OpenInside(HostPath({&folder, index}), FILE_READ_ATTRIBUTES, true);
  if (!handle) return {};
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle->get(), &info)) return {};
  entry.attributes = info.dwFileAttributes;
  entry.kind = KindOf(info.dwFileAttributes);
  entry.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (entry.kind == Kind::kFolder) {
    // The size a folder reports is not kept, as at listing, where a folder's end of file is stored
    // as is.
    entry.size = 0;
    entry.own_folder = std::make_unique<Folder>();
    // A folder reached through a link hangs under the link's own folder and place, so its path
    // runs through the link's name.
    entry.own_folder->parent = &folder;
    entry.own_folder->index = index;
    entry.leads_to = entry.own_folder.get();
  }
  return {};
}

Result<Win32Drive::Resolved> Win32Drive::Resolve(const std::vector<std::u16string>& components) {
  return WalkPath<Win32Drive>(
      root_, components, [this](Folder& folder, std::u16string_view name) -> Result<std::uint32_t> {
        if (Result<void> loaded = Load(folder); !loaded) return std::unexpected(loaded.error());
        // Lookup is exact first, then ignoring case, as FolderNames does.
        std::optional<std::uint32_t> found = folder.names.Lookup(name);
        if (!found) return Fail(ErrorCode::kNotFound, "no such entry");
        // The entry is examined before the walk goes on, so a link on the way is followed and
        // knows whether it leads to a folder.
        if (Result<void> examined = Examine(folder, *found); !examined)
          return std::unexpected(examined.error());
        return *found;
      });
}

Result<void> Win32Drive::ExamineAll(Folder& folder) {
  if (Result<void> loaded = Load(folder); !loaded) return loaded;
  for (std::uint32_t i = 0; i < folder.entries.size(); ++i)
    if (Result<void> examined = Examine(folder, i); !examined) return examined;
  return {};
}

}  // namespace orvinta
