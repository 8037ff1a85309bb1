/*
 * Wraps a file service so that a shared stop flag, read with acquire ordering, decides on each
 * call whether the real service or an empty drive answers. Readers opened before the stop check
 * the flag again on each Read. StoppableFactory applies the wrapper to every service a factory
 * makes and keeps only a reference to the flag, so the flag must outlive them all.
 */
#include "app/window/stoppable_file_system.h"

namespace orvinta::window {

namespace {

std::unexpected<Error> Stopped() { return Fail(ErrorCode::kAccessDenied, "the window was closed"); }

bool IsStopped(const std::atomic<bool>& stop) { return stop.load(std::memory_order_acquire); }

// What the scan sees once the window is closed: nothing exists, nothing can be fetched, read,
// deleted, set aside or moved.
class ClosedDrive : public FileSystemService {
 public:
  bool FileExists(std::u16string_view) override { return false; }
  bool FolderExists(std::u16string_view) override { return false; }
  Result<FileObject> GetFile(std::u16string_view) override { return Stopped(); }
  Result<FolderObject> GetFolder(std::u16string_view) override { return Stopped(); }
  Result<std::vector<std::u16string>> ListFiles(std::u16string_view,
                                                std::u16string_view) override {
    return Stopped();
  }
  Result<std::vector<std::u16string>> ListFolders(std::u16string_view) override {
    return Stopped();
  }
  // Pin returns nothing that could report a failure, so on the closed drive it simply does
  // nothing.
  void Pin(FileObject&) override {}
  Result<std::string> ReadAll(const FileObject&) override { return Stopped(); }
  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject&) override { return Stopped(); }
  Result<void> Remove(const FileObject&) override { return Stopped(); }
  Result<SetAsideFile> SetAside(const FileObject&) override { return Stopped(); }
  Result<MovedFile> Move(const FileObject&, const Finding&) override { return Stopped(); }
  Result<void> RemoveFolder(const FolderObject&) override { return Stopped(); }
};

// ClosedDrive has no fields, so this one instance serves every stopped wrapper at once.
ClosedDrive closed_drive;

class StoppableReader : public FileReader {
 public:
  StoppableReader(std::unique_ptr<FileReader> inner, const std::atomic<bool>& stop)
      : inner_(std::move(inner)), stop_(stop) {}

  Result<std::size_t> Read(std::span<char> buffer) override {
    // Checked before each chunk, so a long read ends at the next chunk boundary once the flag
    // rises.
    if (IsStopped(stop_)) return Stopped();
    return inner_->Read(buffer);
  }

 private:
  std::unique_ptr<FileReader> inner_;
  const std::atomic<bool>& stop_;
};

}  // namespace

FileSystemService& StoppableFileSystem::Target() {
  // The flag is checked on every call rather than once, so a service already in use turns empty as
  // soon as the flag rises.
  return IsStopped(stop_) ? closed_drive : FileSystemWrapper::Target();
}

Result<std::unique_ptr<FileReader>> StoppableFileSystem::OpenRead(const FileObject& file) {
  // The wrapper's OpenRead goes through Target, so after the stop this already fails and nothing
  // gets wrapped.
  Result<std::unique_ptr<FileReader>> reader = FileSystemWrapper::OpenRead(file);
  if (!reader) return reader;
  return std::make_unique<StoppableReader>(std::move(*reader), stop_);
}

FileSystemFactory StoppableFactory(FileSystemFactory make_fs, const std::atomic<bool>& stop) {
  return [make_fs = std::move(make_fs), &stop]() -> std::unique_ptr<FileSystemService> {
    std::unique_ptr<FileSystemService> inner = make_fs();
    // A factory that makes no service still yields null, never a wrapper around nothing.
    if (!inner) return nullptr;
    return std::make_unique<StoppableFileSystem>(std::move(inner), stop);
  };
}

}  // namespace orvinta::window
