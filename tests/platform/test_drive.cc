/*
 * Serves drive C: from a folder "c" inside a temporary base folder, with sibling folders "outside"
 * and "moved" beside it. HostPath turns each Windows path into a host path by parsing it,
 * requiring drive C and encoding every component. The helpers then make entries with POSIX calls
 * behind the services' back. Factory hands the services move_folder_ as it stands, so
 * UseMoveFolder must come first for them to get a move folder. Run as root, RunUnprivileged forks
 * a child that becomes nobody and sends its failures back through a pipe.
 */
#include "tests/platform/test_drive.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/host_name.h"
#include "platform/move_manifest.h"
#include "platform/posix_file_system.h"
#include "platform/posix_move_folder.h"
#include "platform/windows_path.h"

namespace orvinta::testing {
namespace {

// Used as both user and group id for the unprivileged child, and as owner of the move folder; no
// lookup is made.
constexpr uid_t kNobody = 65534;

}  // namespace

// base_ is declared before these paths, so it is built first and base_.path() is ready here.
PosixTestDrive::PosixTestDrive()
    : root_(base_.path() / "c"),
      outside_(base_.path() / "outside"),
      moved_(base_.path() / "moved") {
  std::filesystem::create_directory(root_);
  // moved_ is not made here; UseMoveFolder makes it.
  std::filesystem::create_directory(outside_);
  // Open to every user, so that checks run as nobody can reach the drive.
  std::filesystem::permissions(base_.path(), std::filesystem::perms(0755));
}

std::filesystem::path PosixTestDrive::HostPath(std::u16string_view path) const {
  std::optional<WindowsPath> parsed = ParseWindowsPath(path);
  // A path that does not parse or is not on C: is a broken test, so it aborts rather than
  // answering.
  if (!parsed || parsed->drive != u'C') std::abort();
  std::filesystem::path host = root_;
  for (const std::u16string& component : parsed->components) host /= *EncodeHostName(component);
  return host;
}

void PosixTestDrive::AddFolder(std::u16string_view path) {
  std::filesystem::create_directories(HostPath(path));
}

namespace {

// Truncates an existing file. On ENOENT it makes the missing parent folders and tries once more,
// which is how AddFile makes folders on the way. An open failure or a short write aborts.
void WriteHostFile(const std::filesystem::path& host, std::string_view content) {
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 && errno == ENOENT) {
    std::filesystem::create_directories(host.parent_path());
    fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    std::abort();
  ::close(fd);
}

}  // namespace

void PosixTestDrive::AddFile(std::u16string_view path, std::string_view content) {
  WriteHostFile(HostPath(path), content);
}

void PosixTestDrive::AddFileWithHostName(std::u16string_view folder, std::string_view name,
                                         std::string_view content) {
  // name is joined unencoded, so the host name can hold bytes that EncodeHostName would never
  // give.
  WriteHostFile(HostPath(folder) / name, content);
}

void PosixTestDrive::AddFifo(std::u16string_view path) {
  std::filesystem::path host = HostPath(path);
  std::filesystem::create_directories(host.parent_path());
  if (::mkfifo(host.c_str(), 0644) != 0) std::abort();
}

bool PosixTestDrive::SetAttributes(std::u16string_view path, DosAttributes attributes) {
  char value[16];
  // Stored as hex text, for example attributes 33 give "0x21" with length 4, the terminator left
  // out.
  int length = std::snprintf(value, sizeof value, "0x%x", attributes);
  // False when setxattr fails, as on a file system without user extended attributes.
  return ::setxattr(HostPath(path).c_str(), kDosAttribXattr, value,
                    static_cast<std::size_t>(length), 0) == 0;
}

void PosixTestDrive::RemoveWriteBits(std::u16string_view path) {
  std::filesystem::permissions(HostPath(path),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

void PosixTestDrive::ReplaceFile(std::u16string_view path, std::string_view content) {
  // Written beside it and renamed over it, so the new file cannot reuse the old inode.
  std::filesystem::path host = HostPath(path);
  std::filesystem::path fresh = host;
  // Beside the old file, so the rename stays within one folder and replaces it in one step.
  fresh += ".new";
  WriteHostFile(fresh, content);
  std::filesystem::rename(fresh, host);
}

void PosixTestDrive::AddFolderLink(std::u16string_view path, std::u16string_view target) {
  const std::filesystem::path host = HostPath(path);
  std::filesystem::create_directories(host.parent_path());
  // The target is relative to the link's folder; for example a link C:\a\l to C:\b points at
  // "../b".
  std::filesystem::create_symlink(HostPath(target).lexically_relative(host.parent_path()), host);
}

void PosixTestDrive::AddHardLink(std::u16string_view path, std::u16string_view existing) {
  std::filesystem::create_hard_link(HostPath(existing), HostPath(path));
}

void PosixTestDrive::MoveOut(std::u16string_view path) {
  const std::filesystem::path host = HostPath(path);
  // Keeps the encoded host name, and MovedOut encodes the name the same way to find it.
  std::filesystem::rename(host, outside_ / host.filename());
}

bool PosixTestDrive::MovedOut(std::u16string_view name) const {
  struct stat st;
  return ::lstat((outside_ / *EncodeHostName(name)).c_str(), &st) == 0;
}

void PosixTestDrive::MakeUnlistable(std::u16string_view path) {
  // Owner keeps full access; others may pass through but not list. It bites only on checks run as
  // nobody.
  std::filesystem::permissions(HostPath(path), std::filesystem::perms(0711));
}

void PosixTestDrive::MakeUnreadable(std::u16string_view path) {
  std::filesystem::permissions(HostPath(path), std::filesystem::perms(0700));
}

bool PosixTestDrive::MakeAttributesUnknown(std::u16string_view path) {
  constexpr std::string_view kNoKnownForm = "0xZZ";
  return ::setxattr(HostPath(path).c_str(), kDosAttribXattr, kNoKnownForm.data(),
                    kNoKnownForm.size(), 0) == 0;
}

std::string PosixTestDrive::RunUnprivileged(const std::function<void(Checks&)>& body) const {
  // Not root: permissions already apply, so the body runs in this process.
  if (::geteuid() != 0) return TestDrive::RunUnprivileged(body);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed\n";
  const pid_t child = ::fork();
  if (child < 0) return "fork failed\n";
  if (child == 0) {
    ::close(pipe_fds[0]);
    Checks checks;
    // Groups and gid are dropped while still root, because after setuid the process could no
    // longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      checks.Expect(false, "could not become the user nobody");
    } else {
      body(checks);
    }
    const std::string& text = checks.failures();
    // Loops over partial writes and gives up on an error.
    for (std::size_t done = 0; done < text.size();) {
      ssize_t count = ::write(pipe_fds[1], text.data() + done, text.size() - done);
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string failures;
  char buffer[4096];
  // Reads to end of file before waiting, so the child never blocks on a full pipe.
  for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    failures.append(buffer, static_cast<std::size_t>(count));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal or a nonzero exit adds a failure even when the text was empty.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures += "the child process failed\n";
  return failures;
}

bool PosixTestDrive::HasEntry(std::u16string_view path) const {
  struct stat st;
  return ::lstat(HostPath(path).c_str(), &st) == 0;
}

PosixTestDrive::~PosixTestDrive() {
  // Done first, so the base folder can be removed afterwards.
  for (const std::filesystem::path& folder : undeletable_)  // so that it can be cleared away
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
  move_folder_.reset();
  // MNT_DETACH detaches the tmpfs even if it is still busy.
  if (mounted_) ::umount2(moved_.c_str(), MNT_DETACH);
}

bool PosixTestDrive::UseMoveFolder(bool other_file_system) {
  std::filesystem::create_directory(moved_);
  // Without root, or when the mount fails, it answers false; moved_ has still been made.
  if (other_file_system) {
    // A small tmpfs of its own: another file system whatever the drive's folder is on.
    if (::geteuid() != 0 ||
        ::mount("orvinta-moved", moved_.c_str(), "tmpfs", 0, "size=8m,mode=0700") != 0)
      return false;
    mounted_ = true;
  }
  DriveMap drives;
  drives.Map(u'C', root_);
  auto folder = PosixMoveFolder::Open(moved_, drives);
  if (!folder) std::abort();
  move_folder_ = std::move(*folder);
  // Checks run as nobody move files into it too: it is theirs (root may write anywhere).
  if (::geteuid() == 0 && ::chown(moved_.c_str(), kNobody, kNobody) != 0) std::abort();
  return true;
}

void PosixTestDrive::PutInMoveFolder(std::string_view name, std::string_view content) {
  WriteHostFile(moved_ / name, content);
  // 0600 holds for the file even when it existed before.
  std::filesystem::permissions(moved_ / name, std::filesystem::perms(0600));
}

std::map<std::string, std::string> PosixTestDrive::MoveFolderFiles() const {
  return HostMoveFolderFiles(moved_);
}

std::vector<std::string> PosixTestDrive::ManifestLines() const {
  std::ifstream in(moved_ / kManifestName, std::ios::binary);
  std::vector<std::string> lines;
  // getline drops each "\n" and it is put back; a last line that had none gets one too.
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

void PosixTestDrive::MakeUndeletable(std::u16string_view path) {
  // No user may change the folder that holds it; root still may.
  undeletable_.push_back(HostPath(path).parent_path());
  // A 0555 folder denies unlink inside it to anyone but root. The path is kept so the destructor
  // can open the folder up again.
  std::filesystem::permissions(undeletable_.back(), std::filesystem::perms(0555));
}

FileSystemFactory PosixTestDrive::Factory() const {
  DriveMap drives;
  drives.Map(u'C', root_);
  // Shares move_folder_ with the factory; it is empty until UseMoveFolder succeeds.
  return PosixFileSystemFactory(drives, move_folder_);
}

std::vector<TestDriveKind> ContractDriveKinds() {
  return {{"Memory", MakeMemoryTestDrive},
          {"Posix", [] { return std::unique_ptr<TestDrive>(new PosixTestDrive); }}};
}

}  // namespace orvinta::testing
