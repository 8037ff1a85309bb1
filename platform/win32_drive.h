// One mapped drive as the Win32 file services see it during one scan: the long ("\\?\") path
// of its folder, and the entries of each folder, read in bulk (NtQueryDirectoryFile with
// FileIdBothDirectoryInformation: names, attributes, sizes, file ids and change times
// together, some hundreds per call) and kept until the scan ends.
//
// Every handle this drive opens is checked against the drive's own folder: what it reaches
// must lie inside it (its name in the system's namespace, NtQueryObject), so a junction,
// symbolic link or mount point is followed only while its target stays inside the drive; one
// that leads out is as if absent. A folder opened again must be the very folder that was
// listed (volume serial and file id). Names are looked up as FolderNames does, exactly first,
// then ignoring case. Every open is of a "\\?\" path, whatever its length.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/folder_names.h"

namespace orvinta {

// A Win32 handle closed with its object.
class Win32Handle {
 public:
  Win32Handle() = default;
  explicit Win32Handle(void* handle) : handle_(handle) {}
  Win32Handle(Win32Handle&& other) noexcept : handle_(other.Release()) {}
  Win32Handle& operator=(Win32Handle&& other) noexcept;
  ~Win32Handle();
  explicit operator bool() const;
  void* get() const { return handle_; }
  void* Release();

 private:
  void* handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
};

// The "\\?\" form of a full path, which lifts the 260-character limit and takes every name
// as it stands (no trimming of trailing dots and spaces, no device names such as "CON").
std::wstring LongPath(const std::filesystem::path& path);
// A long path as people read it, UTF-8: without its "\\?\" head.
std::string ShownPath(std::wstring_view path);

class Win32Drive {
 public:
  enum class Kind : std::uint8_t { kFile, kFolder, kOther, kAbsent };

  struct Folder;

  struct Place {
    Folder* folder = nullptr;  // null for the drive root
    std::uint32_t index = 0;   // place in the folder's listing order
  };

  struct Entry {
    bool examined = false;  // links are followed when first needed; the rest at listing
    bool is_link = false;   // a reparse point that stands for another file or folder
    Kind kind = Kind::kAbsent;
    std::uint64_t size = 0;
    FileIdentity identity;         // of the entry itself, a link not followed
    std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_*, of what a link leads to
    Folder* leads_to = nullptr;    // for kFolder: the folder it leads to
    std::unique_ptr<Folder> own_folder;

    Folder* folder() const { return leads_to; }
  };

  struct Folder {
    Folder* parent = nullptr;  // null for the drive root
    std::uint32_t index = 0;   // its own place in the parent
    bool loaded = false;
    FolderNames names;
    std::vector<Entry> entries;  // in listing order
  };

  // What a Windows path leads to, and whether a folder on the way was reached through a
  // link (then the entry is not physically where the path names it).
  struct Resolved {
    Place place;
    bool through_link = false;
  };

  // Fails when `host_folder` cannot be opened (kNotFound when it is not a folder).
  static Result<std::unique_ptr<Win32Drive>> Open(const std::filesystem::path& host_folder);
  Win32Drive(const Win32Drive&) = delete;
  Win32Drive& operator=(const Win32Drive&) = delete;

  // The entry that the Windows path components name, links on the way followed.
  Result<Resolved> Resolve(const std::vector<std::u16string>& components);
  Entry& At(Place place) { return place.folder ? place.folder->entries[place.index] : root_entry_; }
  // Reads the folder's entries and follows each of its links.
  Result<void> ExamineAll(Folder& folder);

  // The long path of an entry ("\\?\D:\xp\WINDOWS\system32\help.hta").
  std::wstring HostPath(Place place) const;
  // Opens `path` (one of HostPath's), `follow` saying whether a reparse point in its last
  // component is followed, and makes sure the handle reaches a place inside the drive.
  Result<Win32Handle> OpenInside(const std::wstring& path, std::uint32_t access, bool follow);
  // Whether what `handle` reaches lies inside the drive's folder.
  Result<bool> Inside(void* handle) const;

 private:
  Win32Drive() = default;
  Result<void> Load(Folder& folder);
  Result<void> Examine(Folder& folder, std::uint32_t index);
  std::u16string_view NameAt(Place place) const;
  std::wstring FolderPath(const Folder& folder) const;

  std::wstring root_path_;   // long form of the drive's folder, no final separator
  std::u16string root_name_;  // its name in the system's namespace, upper-cased (HandleName)
  Folder root_;
  Entry root_entry_;
};

}  // namespace orvinta
