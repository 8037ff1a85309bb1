// A drive C: that a test fills, over any file service: the memory twin, or a temporary host
// folder served by the host's own services (POSIX or Win32). The contract tests run the same
// cases over each.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_attributes.h"
#include "platform/file_system.h"
#include "tests/support/temp_folder.h"

namespace orvinta {
class PosixMoveFolder;
}  // namespace orvinta

namespace orvinta::testing {

// Checks made where a failed gtest assertion would not be seen (a child process): each
// failure is kept as a line of text for the test to report.
class Checks {
 public:
  void Expect(bool ok, std::string_view what) {
    if (!ok) (failures_ += what) += '\n';
  }
  const std::string& failures() const { return failures_; }

 private:
  std::string failures_;
};

class TestDrive {
 public:
  virtual ~TestDrive() = default;

  // Paths are full Windows paths on drive C:, names stored exactly as written; missing
  // folders on the way are made.
  virtual void AddFolder(std::u16string_view path) = 0;
  virtual void AddFile(std::u16string_view path, std::string_view content = {}) = 0;
  // A file whose host name is the raw bytes `name` (not necessarily valid UTF-8).
  virtual void AddFileWithHostName(std::u16string_view folder, std::string_view name,
                                   std::string_view content) = 0;
  // A FIFO (or, in memory, another entry that is neither file nor folder).
  virtual void AddFifo(std::u16string_view path) = 0;
  // False when this drive cannot keep DOS attributes (a host file system without user
  // extended attributes); the caller skips.
  virtual bool SetAttributes(std::u16string_view path, DosAttributes attributes) = 0;
  // Read-only the host's way: no write permission bit at all.
  virtual void RemoveWriteBits(std::u16string_view path) = 0;
  // Another file put in place of the one at `path`.
  virtual void ReplaceFile(std::u16string_view path, std::string_view content) = 0;
  // A link at `path` to the folder `target` (a full path on C:).
  virtual void AddFolderLink(std::u16string_view path, std::u16string_view target) = 0;
  // A second name at `path` for the file at `existing`.
  virtual void AddHardLink(std::u16string_view path, std::u16string_view existing) = 0;
  // Moves the entry out of the drive, keeping its name; MovedOut then finds it there.
  virtual void MoveOut(std::u16string_view path) = 0;
  virtual bool MovedOut(std::u16string_view name) const = 0;
  // A folder that may be passed through but not listed (mode 711 on a host).
  virtual void MakeUnlistable(std::u16string_view path) = 0;
  // A folder that can be neither listed nor passed through (mode 700, owned by another).
  virtual void MakeUnreadable(std::u16string_view path) = 0;
  // DOS attributes that cannot be told (a value in no known form). False when this drive
  // cannot keep DOS attributes; the caller skips.
  virtual bool MakeAttributesUnknown(std::u16string_view path) = 0;
  // Whether the entry is still there, looked up behind the back of the services.
  virtual bool HasEntry(std::u16string_view path) const = 0;

  // Gives the services Factory() makes from now on a move folder outside the drive, on the
  // drive's own file system or on another one. False when this drive cannot make one here
  // (another file system needs root on a host); the caller skips.
  virtual bool UseMoveFolder(bool other_file_system) = 0;
  // A file put in the move folder under `name`, as an earlier move (or anyone) left it.
  virtual void PutInMoveFolder(std::string_view name, std::string_view content) = 0;
  // Every entry of the move folder but its manifest, with its content ("(no plain file)" for
  // anything but a plain file); and the manifest's lines, each with its "\n".
  virtual std::map<std::string, std::string> MoveFolderFiles() const = 0;
  virtual std::vector<std::string> ManifestLines() const = 0;
  // The last step of a delete (the host's unlink) fails for this file, and only for
  // unprivileged checks on a host drive (see RunUnprivileged), with UndeletableReason().
  virtual void MakeUndeletable(std::u16string_view path) = 0;
  virtual ErrorCode UndeletableReason() const { return ErrorCode::kAccessDenied; }

  // A program maps the file, as one maps its own image while it runs: the host deletes it only
  // once nothing maps it, but it may be renamed. False when the host deletes such a file all
  // the same (a POSIX host); the caller skips.
  virtual bool MapAsProgram(std::u16string_view path) = 0;
  // The names the services of Factory() have put on the list of deletions at the restart so
  // far, each as SetAsideFile::path gives it; and the content of the file at such a path.
  virtual std::vector<std::string> DueAtRestart() const = 0;
  virtual std::optional<std::string> SetAsideContent(const std::string& path) const = 0;
  // From now on the list refuses them, as it does a user without administrator rights.
  virtual void RefuseRestartDeletions() = 0;

  virtual FileSystemFactory Factory() const = 0;

  // Runs `body` where permissions apply: a host drive run by root does it in a child process
  // as the user nobody. Answers the failures gathered, empty when there were none.
  virtual std::string RunUnprivileged(const std::function<void(Checks&)>& body) const {
    Checks checks;
    body(checks);
    return checks.failures();
  }

  // What the host can hold beside what Windows can: names that differ only in letter case,
  // names that are any bytes (not UTF-8, or holding a backslash), and entries that are
  // neither file nor folder (FIFOs). A Windows host has none of them.
  virtual bool KeepsNamesApartByCase() const { return true; }
  virtual bool HoldsByteNames() const { return true; }
  virtual bool HoldsSpecialFiles() const { return true; }
  // Whether a test can make links to folders here that the services see as links (Wine
  // shows a host's links as plain files and folders; real Windows would), and folders that
  // the services may not read (Wine, run as root, enforces no permissions).
  virtual bool HoldsFolderLinks() const { return true; }
  virtual bool EnforcesPermissions() const { return true; }
  // How many files the test of a large folder makes in one folder: past 32,767, the most a
  // signed 16-bit count holds, unless making them costs too much on this host.
  virtual int LargeFolderCount() const { return 32'800; }
};

struct TestDriveKind {
  const char* name;
  std::function<std::unique_ptr<TestDrive>()> make;
  friend void PrintTo(const TestDriveKind& kind, std::ostream* out) { *out << kind.name; }
};

std::unique_ptr<TestDrive> MakeMemoryTestDrive();

// Drive C: in a fresh temporary host folder, removed again with the object.
class PosixTestDrive : public TestDrive {
 public:
  PosixTestDrive();

  void AddFolder(std::u16string_view path) override;
  void AddFile(std::u16string_view path, std::string_view content = {}) override;
  void AddFileWithHostName(std::u16string_view folder, std::string_view name,
                           std::string_view content) override;
  void AddFifo(std::u16string_view path) override;
  bool SetAttributes(std::u16string_view path, DosAttributes attributes) override;
  void RemoveWriteBits(std::u16string_view path) override;
  void ReplaceFile(std::u16string_view path, std::string_view content) override;
  void AddFolderLink(std::u16string_view path, std::u16string_view target) override;
  void AddHardLink(std::u16string_view path, std::u16string_view existing) override;
  void MoveOut(std::u16string_view path) override;
  bool MovedOut(std::u16string_view name) const override;
  void MakeUnlistable(std::u16string_view path) override;
  void MakeUnreadable(std::u16string_view path) override;
  bool MakeAttributesUnknown(std::u16string_view path) override;
  bool HasEntry(std::u16string_view path) const override;
  bool UseMoveFolder(bool other_file_system) override;
  void PutInMoveFolder(std::string_view name, std::string_view content) override;
  std::map<std::string, std::string> MoveFolderFiles() const override;
  std::vector<std::string> ManifestLines() const override;
  void MakeUndeletable(std::u16string_view path) override;
  bool MapAsProgram(std::u16string_view) override { return false; }
  std::vector<std::string> DueAtRestart() const override { return {}; }
  std::optional<std::string> SetAsideContent(const std::string&) const override {
    return std::nullopt;
  }
  void RefuseRestartDeletions() override {}
  FileSystemFactory Factory() const override;
  std::string RunUnprivileged(const std::function<void(Checks&)>& body) const override;

  // The host path of a Windows path on C:, each component taken as written.
  std::filesystem::path HostPath(std::u16string_view path) const;
  // A folder beside the drive's folder, outside the drive.
  const std::filesystem::path& outside() const { return outside_; }
  const std::filesystem::path& root() const { return root_; }
  // The move folder, beside the drive's folder.
  const std::filesystem::path& moved() const { return moved_; }

  ~PosixTestDrive() override;

 private:
  TempFolder base_{"drive"};
  std::filesystem::path root_;
  std::filesystem::path outside_;
  std::filesystem::path moved_;
  bool mounted_ = false;  // a file system of its own is mounted on moved_
  std::vector<std::filesystem::path> undeletable_;
  std::shared_ptr<PosixMoveFolder> move_folder_;
};

// Every implementation the contract tests run over.
std::vector<TestDriveKind> ContractDriveKinds();

// Every entry of a move folder on the host but its manifest, as MoveFolderFiles gives them.
std::map<std::string, std::string> HostMoveFolderFiles(const std::filesystem::path& folder);

}  // namespace orvinta::testing
