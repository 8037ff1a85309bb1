// Drive C: in a fresh temporary folder served by the Win32 services, and the drives the
// contract tests run over in a Windows build.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/move_manifest.h"
#include "platform/win32_drive.h"
#include "platform/win32_file_system.h"
#include "platform/win32_move_folder.h"
#include "platform/windows_path.h"
#include "tests/platform/test_drive.h"
#include "tests/support/temp_folder.h"

namespace orvinta::testing {
namespace {

namespace fs = std::filesystem;

std::wstring Wide(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

// The "\\?\" form, so names ending in a dot or a space are made as written.
std::wstring Long(const fs::path& path) { return L"\\\\?\\" + path.wstring(); }

void WriteHostFile(const fs::path& host, std::string_view content) {
  fs::create_directories(host.parent_path());
  HANDLE file = ::CreateFileW(Long(host).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE ||
      !::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
      written != content.size())
    std::abort();
  ::CloseHandle(file);
}

bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Removes a folder and all it holds by "\\?\" paths, so names ending in a dot go too, and
// read-only entries with them.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(folder.c_str());
}

class Win32TestDrive : public TestDrive {
 public:
  Win32TestDrive() : root_(base_.path() / "c"), outside_(base_.path() / "outside") {
    fs::create_directories(root_);
    fs::create_directories(outside_);
  }
  // By "\\?\" paths first: the folder's own clean-up would leave names ending in a dot.
  ~Win32TestDrive() override {
    in_use_.clear();
    for (const void* view : mapped_) ::UnmapViewOfFile(view);
    move_folder_.reset();
    RemoveTree(Long(base_.path()));
    // What the services set aside lies in their folder at the volume's root, on no list.
    for (const std::string& path : restart_->set_aside) ::DeleteFileW(WidePath(path).c_str());
  }

  void AddFolder(std::u16string_view path) override { fs::create_directories(HostPath(path)); }
  void AddFile(std::u16string_view path, std::string_view content) override {
    WriteHostFile(HostPath(path), content);
  }
  void AddFileWithHostName(std::u16string_view, std::string_view, std::string_view) override {
    std::abort();  // HoldsByteNames() is false
  }
  void AddFifo(std::u16string_view) override { std::abort(); }  // HoldsSpecialFiles() is false
  bool SetAttributes(std::u16string_view path, DosAttributes attributes) override {
    DWORD wanted = 0;
    if (attributes & kDosReadOnly) wanted |= FILE_ATTRIBUTE_READONLY;
    if (attributes & kDosHidden) wanted |= FILE_ATTRIBUTE_HIDDEN;
    if (attributes & kDosSystem) wanted |= FILE_ATTRIBUTE_SYSTEM;
    const std::wstring host = Long(HostPath(path));
    // Wine keeps hidden and system in an extended attribute; a host file system without
    // them cannot keep the attributes, which reads back as a plain file.
    return ::SetFileAttributesW(host.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL) &&
           (::GetFileAttributesW(host.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) ==
               (wanted & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  }
  void RemoveWriteBits(std::u16string_view path) override {
    const std::wstring host = Long(HostPath(path));
    ::SetFileAttributesW(host.c_str(),
                         ::GetFileAttributesW(host.c_str()) | FILE_ATTRIBUTE_READONLY);
  }
  void ReplaceFile(std::u16string_view path, std::string_view content) override {
    // Written beside it and moved over it: another file, with a file id of its own.
    fs::path host = HostPath(path);
    fs::path fresh = host;
    fresh += ".new";
    WriteHostFile(fresh, content);
    if (!::MoveFileExW(Long(fresh).c_str(), Long(host).c_str(), MOVEFILE_REPLACE_EXISTING))
      std::abort();
  }
  void AddFolderLink(std::u16string_view, std::u16string_view) override {
    std::abort();  // HoldsFolderLinks() is false
  }
  void AddHardLink(std::u16string_view path, std::u16string_view existing) override {
    if (!::CreateHardLinkW(Long(HostPath(path)).c_str(), Long(HostPath(existing)).c_str(), nullptr))
      std::abort();
  }
  void MoveOut(std::u16string_view path) override {
    const fs::path host = HostPath(path);
    if (!::MoveFileExW(Long(host).c_str(), Long(outside_ / host.filename()).c_str(), 0))
      std::abort();
  }
  bool MovedOut(std::u16string_view name) const override {
    return ::GetFileAttributesW(Long(outside_ / Wide(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void MakeUnlistable(std::u16string_view) override { std::abort(); }  // EnforcesPermissions()
  void MakeUnreadable(std::u16string_view) override { std::abort(); }  // is false
  bool MakeAttributesUnknown(std::u16string_view) override { return false; }
  bool HasEntry(std::u16string_view path) const override {
    return ::GetFileAttributesW(Long(HostPath(path)).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Another file system would be another volume, which a test cannot make here.
  bool UseMoveFolder(bool other_file_system) override {
    if (other_file_system) return false;
    DriveMap drives;
    (void)drives.Map(u'C', root_);
    auto folder = Win32MoveFolder::Open(moved_, drives);
    if (!folder) std::abort();
    move_folder_ = std::move(*folder);
    return true;
  }
  void PutInMoveFolder(std::string_view name, std::string_view content) override {
    WriteHostFile(moved_ / name, content);
  }
  std::map<std::string, std::string> MoveFolderFiles() const override {
    return HostMoveFolderFiles(moved_);
  }
  std::vector<std::string> ManifestLines() const override {
    std::ifstream in(moved_ / kManifestName, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
  }
  // In use by another program that shares no deletion: Windows deletes no such file.
  void MakeUndeletable(std::u16string_view path) override {
    HANDLE held = ::CreateFileW(Long(HostPath(path)).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) std::abort();
    in_use_.emplace_back(held);
  }
  ErrorCode UndeletableReason() const override { return ErrorCode::kHeldOpen; }
  // Mapped for reading as a program maps its image, and kept so.
  bool MapAsProgram(std::u16string_view path) override {
    Win32Handle file(::CreateFileW(Long(HostPath(path)).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    Win32Handle mapping(
        file ? ::CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr);
    const void* view = mapping ? ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view == nullptr) std::abort();
    mapped_.push_back(view);
    return true;
  }
  std::vector<std::string> DueAtRestart() const override { return restart_->due; }
  std::optional<std::string> SetAsideContent(const std::string& path) const override {
    std::ifstream in(WidePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void RefuseRestartDeletions() override { restart_->refuse = true; }
  // The list of deletions at the restart is this drive's own: the system's is not touched.
  FileSystemFactory Factory() const override {
    DriveMap drives;
    (void)drives.Map(u'C', root_);
    return Win32FileSystemFactory(drives, move_folder_,
                                  [restart = restart_](const std::wstring& path) -> Result<void> {
                                    restart->set_aside.push_back(ShownPath(path));
                                    if (restart->refuse)
                                      return Fail(ErrorCode::kAccessDenied, "refused by the test");
                                    restart->due.push_back(ShownPath(path));
                                    return {};
                                  });
  }
  bool KeepsNamesApartByCase() const override { return false; }
  bool HoldsByteNames() const override { return false; }
  bool HoldsSpecialFiles() const override { return false; }
  bool HoldsFolderLinks() const override { return false; }
  bool EnforcesPermissions() const override { return false; }
  // Wine reads the whole host folder for every name it creates (to rule out one that differs
  // only in case), so 32,800 files would take some ten minutes to make. Under Wine the folder
  // has 2,000: still four bulk reads of the folder (a 64 KiB buffer holds 546 of these
  // entries), the boundary that is the Win32 services' own. The 16-bit one is FolderNames',
  // shared with the POSIX services and crossed by its own test and by the POSIX drive's run.
  int LargeFolderCount() const override { return UnderWine() ? 2'000 : 32'800; }

 private:
  // What the services handed to the list of deletions at the restart.
  struct RestartList {
    std::vector<std::string> set_aside;  // every name handed on
    std::vector<std::string> due;        // those the list took
    bool refuse = false;
  };

  static fs::path WidePath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
  }

  fs::path HostPath(std::u16string_view path) const {
    std::optional<WindowsPath> parsed = ParseWindowsPath(path);
    if (!parsed || parsed->drive != u'C') std::abort();
    fs::path host = root_;
    for (const std::u16string& component : parsed->components) host /= Wide(component);
    return host;
  }

  TempFolder base_{"drive"};
  fs::path root_;
  fs::path outside_;
  fs::path moved_ = base_.path() / "moved";
  std::shared_ptr<Win32MoveFolder> move_folder_;
  std::vector<Win32Handle> in_use_;
  std::vector<const void*> mapped_;
  std::shared_ptr<RestartList> restart_ = std::make_shared<RestartList>();
};

}  // namespace

std::vector<TestDriveKind> ContractDriveKinds() {
  return {{"Memory", MakeMemoryTestDrive},
          {"Win32", [] { return std::unique_ptr<TestDrive>(new Win32TestDrive); }}};
}

}  // namespace orvinta::testing
