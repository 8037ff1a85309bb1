#include "tests/platform/test_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host_name.h"
#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "platform/windows_path.h"

namespace orvinta::testing {
namespace {

class MemoryTestDrive : public TestDrive {
 public:
  MemoryTestDrive() { drive_.AddFolder(u"C:\\"); }

  void AddFolder(std::u16string_view path) override { drive_.AddFolder(path); }
  void AddFile(std::u16string_view path, std::string_view content) override {
    drive_.AddFile(path, std::string(content));
  }
  void AddFileWithHostName(std::u16string_view folder, std::string_view name,
                           std::string_view content) override {
    drive_.AddFile(std::u16string(folder) + u"\\" + DecodeHostName(name), std::string(content));
  }
  void AddFifo(std::u16string_view path) override { drive_.AddDevice(path); }
  bool SetAttributes(std::u16string_view path, DosAttributes attributes) override {
    drive_.SetAttributes(path, attributes);
    return true;
  }
  void RemoveWriteBits(std::u16string_view path) override {
    drive_.SetAttributes(path, kDosReadOnly);
  }
  void ReplaceFile(std::u16string_view path, std::string_view content) override {
    drive_.ReplaceFile(path, std::string(content));
  }
  bool HasEntry(std::u16string_view path) const override { return drive_.Contains(path); }
  FileSystemFactory Factory() const override { return drive_.Factory(); }

 private:
  MemoryDrive drive_;
};

}  // namespace

std::unique_ptr<TestDrive> MakeMemoryTestDrive() { return std::make_unique<MemoryTestDrive>(); }

PosixTestDrive::PosixTestDrive() : root_(base_.path() / "c"), outside_(base_.path() / "outside") {
  std::filesystem::create_directory(root_);
  std::filesystem::create_directory(outside_);
}

std::filesystem::path PosixTestDrive::HostPath(std::u16string_view path) const {
  std::optional<WindowsPath> parsed = ParseWindowsPath(path);
  if (!parsed || parsed->drive != u'C') std::abort();
  std::filesystem::path host = root_;
  for (const std::u16string& component : parsed->components) host /= *EncodeHostName(component);
  return host;
}

void PosixTestDrive::AddFolder(std::u16string_view path) {
  std::filesystem::create_directories(HostPath(path));
}

namespace {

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
  WriteHostFile(HostPath(folder) / name, content);
}

void PosixTestDrive::AddFifo(std::u16string_view path) {
  std::filesystem::path host = HostPath(path);
  std::filesystem::create_directories(host.parent_path());
  if (::mkfifo(host.c_str(), 0644) != 0) std::abort();
}

bool PosixTestDrive::SetAttributes(std::u16string_view path, DosAttributes attributes) {
  char value[16];
  int length = std::snprintf(value, sizeof value, "0x%x", attributes);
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
  fresh += ".new";
  WriteHostFile(fresh, content);
  std::filesystem::rename(fresh, host);
}

bool PosixTestDrive::HasEntry(std::u16string_view path) const {
  struct stat st;
  return ::lstat(HostPath(path).c_str(), &st) == 0;
}

FileSystemFactory PosixTestDrive::Factory() const {
  DriveMap drives;
  drives.Map(u'C', root_);
  return PosixFileSystemFactory(drives);
}

std::vector<TestDriveKind> ContractDriveKinds() {
  return {{"Memory", MakeMemoryTestDrive},
          {"Posix", [] { return std::unique_ptr<TestDrive>(new PosixTestDrive); }}};
}

}  // namespace orvinta::testing
