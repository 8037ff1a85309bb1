// What the two host file services (POSIX and Win32) do alike, over a drive type of their own
// (PosixDrive, Win32Drive): opening each mapped drive when it is first named, finding what a
// Windows path leads to, the file and folder objects, the listings and the reading of files.
// The checks that come before every delete are made here too, in one order for every host.
// What touches the host directly (pinning, opening, deleting, moving) stays with each service.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_attributes.h"
#include "platform/drive_map.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/folder_names.h"
#include "platform/host_name.h"
#include "platform/windows_path.h"

namespace orvinta {

// What DriveFileSystem needs of a host's drive type: opening a drive on a host folder,
// resolving path components to a place (and whether a folder on the way is a link), the entry
// at a place, and examining a whole folder before it is listed. Entries carry their kind,
// size, identity, attributes (DOS bits: hidden is 0x2 on both hosts), whether they are
// links, and the folder they lead to; folders keep their entries' names in FolderNames.
template <typename Drive>
concept HostDriveType = requires(Drive& drive, const std::filesystem::path& host_folder,
                                 const std::vector<std::u16string>& components,
                                 typename Drive::Place place, typename Drive::Folder& folder,
                                 const typename Drive::Entry& entry,
                                 const typename Drive::Resolved& resolved) {
  { Drive::Open(host_folder) } -> std::same_as<Result<std::unique_ptr<Drive>>>;
  { drive.Resolve(components) } -> std::same_as<Result<typename Drive::Resolved>>;
  { drive.At(place) } -> std::same_as<typename Drive::Entry&>;
  { drive.ExamineAll(folder) } -> std::same_as<Result<void>>;
  { resolved.place } -> std::convertible_to<typename Drive::Place>;
  { resolved.through_link } -> std::convertible_to<bool>;
  { place.folder } -> std::convertible_to<typename Drive::Folder*>;
  { place.index } -> std::convertible_to<std::uint32_t>;
  { entry.kind } -> std::convertible_to<typename Drive::Kind>;
  { entry.size } -> std::convertible_to<std::uint64_t>;
  { entry.identity } -> std::convertible_to<FileIdentity>;
  { entry.attributes } -> std::convertible_to<std::uint32_t>;
  { entry.is_link } -> std::convertible_to<bool>;
  { entry.folder() } -> std::same_as<typename Drive::Folder*>;
  { folder.entries[0] } -> std::convertible_to<const typename Drive::Entry&>;
  { folder.names } -> std::convertible_to<const FolderNames&>;
  Drive::Kind::kFile;
  Drive::Kind::kFolder;
};

template <HostDriveType Drive>
class DriveFileSystem : public FileSystemService {
 public:
  bool FileExists(std::u16string_view path) override {
    auto found = Find(path);
    return found && found->entry->kind == Kind::kFile;
  }

  bool FolderExists(std::u16string_view path) override {
    auto found = Find(path);
    return found && found->entry->kind == Kind::kFolder;
  }

  Result<FileObject> GetFile(std::u16string_view path) override {
    auto found = FindFile(path);
    if (!found) return std::unexpected(found.error());
    return FileObject{std::u16string(path), std::u16string(found->Name()), found->entry->size,
                      found->entry->identity, nullptr};
  }

  Result<FolderObject> GetFolder(std::u16string_view path) override {
    auto found = FindFolder(path);
    if (!found) return std::unexpected(found.error());
    return FolderObject{std::u16string(path), std::u16string(found->Name())};
  }

  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override {
    auto found = ExaminedFolder(folder);
    if (!found) return std::unexpected(found.error());
    const bool all = pattern == kAllFilesPattern;
    std::vector<std::u16string> names;
    ForEachShown(*found->entry->folder(), Kind::kFile, [&](std::u16string_view name) {
      if (all || MatchesFilePattern(name, pattern)) names.emplace_back(name);
    });
    return names;
  }

  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override {
    auto found = ExaminedFolder(folder);
    if (!found) return std::unexpected(found.error());
    WindowsPath path = std::move(found->path);
    std::vector<std::u16string> paths;
    ForEachShown(*found->entry->folder(), Kind::kFolder, [&](std::u16string_view name) {
      path.components.emplace_back(name);
      paths.push_back(JoinWindowsPath(path));
      path.components.pop_back();
    });
    return paths;
  }

  Result<std::string> ReadAll(const FileObject& file) override {
    auto opened = OpenFile(file);
    if (!opened) return std::unexpected(opened.error());
    // Sized by the file as it was opened; one read more finds its end (or what was added).
    std::string content;
    content.resize(opened->size + 1);
    std::size_t used = 0;
    while (true) {
      if (used == content.size()) content.resize(content.size() * 2);
      auto count = opened->reader->Read(std::span(content).subspan(used));
      if (!count) return std::unexpected(count.error());
      if (*count == 0) break;
      used += *count;
    }
    content.resize(used);
    return content;
  }

  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override {
    auto opened = OpenFile(file);
    if (!opened) return std::unexpected(opened.error());
    return std::move(opened->reader);
  }

 protected:
  using Kind = typename Drive::Kind;
  using Place = typename Drive::Place;
  using Entry = typename Drive::Entry;

  explicit DriveFileSystem(DriveMap drives) : drives_(std::move(drives)) {}

  // What a Windows path leads to on its drive.
  struct Found {
    Drive* drive;
    Place place;
    Entry* entry;
    WindowsPath path;
    bool through_link;  // a folder on the way is a link

    // The entry's own name; a drive root has none.
    std::u16string_view Name() const {
      return place.folder ? place.folder->names.Name(place.index) : std::u16string_view{};
    }
  };

  // A regular file opened for reading, with its size when it was opened.
  struct OpenedFile {
    std::unique_ptr<FileReader> reader;
    std::size_t size;
  };

  // Opens the file (the target, for a link) without following a link in its place, and
  // makes sure it is a regular file.
  virtual Result<OpenedFile> OpenFile(const FileObject& file) = 0;

  static std::string Describe(std::u16string_view path) { return ToDisplayUtf8(path); }

  static std::unexpected<Error> Refused(Error error, std::u16string_view path) {
    error.detail += ": " + Describe(path);
    return std::unexpected(std::move(error));
  }

  Result<Found> Find(std::u16string_view path) {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed) return Fail(ErrorCode::kNotFound, "not a full Windows path: " + Describe(path));
    Result<Drive*> drive = OpenDrive(parsed->drive);
    if (!drive) return Refused(std::move(drive.error()), path);
    auto resolved = (*drive)->Resolve(parsed->components);
    if (!resolved) return Refused(std::move(resolved.error()), path);
    return Found{*drive, resolved->place, &(*drive)->At(resolved->place), std::move(*parsed),
                 resolved->through_link};
  }

  Result<Found> FindFile(std::u16string_view path) {
    auto found = Find(path);
    if (found && found->entry->kind != Kind::kFile)
      return Fail(ErrorCode::kNotAFile, "not a file: " + Describe(path));
    return found;
  }

  Result<Found> FindFolder(std::u16string_view path) {
    auto found = Find(path);
    if (found && found->entry->kind != Kind::kFolder)
      return Fail(ErrorCode::kNotFound, "not a folder: " + Describe(path));
    return found;
  }

  // The file at `path` when nothing rules out deleting it before the host is asked (see
  // FileSystemService::Remove): it is a file, and no folder on the way is a link.
  Result<Found> FindRemovableFile(std::u16string_view path) {
    auto found = Find(path);
    if (!found) return found;
    if (found->entry->kind != Kind::kFile) return Fail(ErrorCode::kNotAFile, Describe(path));
    if (found->through_link) return ThroughLink(path);
    return found;
  }

  // The folder at `path` when nothing rules out removing it before the host is asked (see
  // FileSystemService::RemoveFolder), checked in this order: not a drive root, no folder on
  // the way a link, not itself a link (removing the link would not remove the folder shown).
  Result<Found> FindRemovableFolder(std::u16string_view path) {
    auto found = FindFolder(path);
    if (!found) return found;
    if (found->place.folder == nullptr)
      return Fail(ErrorCode::kAccessDenied, "a drive root is never removed");
    if (found->through_link) return ThroughLink(path);
    if (found->entry->is_link)
      return Fail(ErrorCode::kAccessDenied, "a link to a folder: " + Describe(path));
    return found;
  }

 private:
  // The drive of `letter`, or why it holds nothing: unmapped (kNotFound), or mapped onto a
  // folder that cannot be opened (that failure, for every path on it).
  Result<Drive*> OpenDrive(char16_t letter) {
    const std::size_t index = *DriveMap::DriveIndex(letter);
    if (!opened_[index]) {
      opened_[index] = true;
      if (const std::filesystem::path* folder = drives_.Find(letter)) {
        auto drive = Drive::Open(*folder);
        if (drive) {
          open_drives_[index] = std::move(*drive);
        } else {
          open_errors_[index] = std::move(drive.error());
        }
      }
    }
    if (open_errors_[index]) return std::unexpected(*open_errors_[index]);
    if (!open_drives_[index]) return Fail(ErrorCode::kNotFound, "drive not mapped");
    return open_drives_[index].get();
  }

  static std::unexpected<Error> ThroughLink(std::u16string_view path) {
    return Fail(ErrorCode::kThroughLink, "a folder on the way is a link: " + Describe(path));
  }

  // The folder at `path` with every entry examined, ready to be listed.
  Result<Found> ExaminedFolder(std::u16string_view path) {
    auto found = FindFolder(path);
    if (!found) return found;
    if (auto examined = found->drive->ExamineAll(*found->entry->folder()); !examined)
      return std::unexpected(examined.error());
    return found;
  }

  // Calls `show` with the name of each entry of `kind` in listing order, as a listing shows
  // them: hidden entries and those this scan deleted left out.
  template <typename Show>
  static void ForEachShown(const typename Drive::Folder& folder, Kind kind, Show show) {
    for (std::uint32_t i = 0; i < folder.entries.size(); ++i) {
      const Entry& entry = folder.entries[i];
      if (folder.names.Forgotten(i) || entry.kind != kind || (entry.attributes & kDosHidden))
        continue;
      show(folder.names.Name(i));
    }
  }

  DriveMap drives_;
  std::array<bool, 26> opened_{};
  std::array<std::unique_ptr<Drive>, 26> open_drives_;
  std::array<std::optional<Error>, 26> open_errors_;
};

}  // namespace orvinta
