#include "app/window/stoppable_file_system.h"

namespace orvinta::window {

namespace {

std::unexpected<Error> Stopped() { return Fail(ErrorCode::kAccessDenied, "the window was closed"); }

// Reading in chunks stops between chunks, so a long file does not hold up the end.
class StoppableReader : public FileReader {
 public:
  StoppableReader(std::unique_ptr<FileReader> inner, const std::atomic<bool>& stop)
      : inner_(std::move(inner)), stop_(stop) {}

  Result<std::size_t> Read(std::span<char> buffer) override {
    if (stop_.load(std::memory_order_acquire)) return Stopped();
    return inner_->Read(buffer);
  }

 private:
  std::unique_ptr<FileReader> inner_;
  const std::atomic<bool>& stop_;
};

}  // namespace

bool StoppableFileSystem::FileExists(std::u16string_view path) {
  return !stopped() && inner_->FileExists(path);
}

bool StoppableFileSystem::FolderExists(std::u16string_view path) {
  return !stopped() && inner_->FolderExists(path);
}

Result<FileObject> StoppableFileSystem::GetFile(std::u16string_view path) {
  if (stopped()) return Stopped();
  return inner_->GetFile(path);
}

Result<FolderObject> StoppableFileSystem::GetFolder(std::u16string_view path) {
  if (stopped()) return Stopped();
  return inner_->GetFolder(path);
}

Result<std::vector<std::u16string>> StoppableFileSystem::ListFiles(std::u16string_view folder,
                                                                   std::u16string_view pattern) {
  if (stopped()) return Stopped();
  return inner_->ListFiles(folder, pattern);
}

Result<std::vector<std::u16string>> StoppableFileSystem::ListFolders(std::u16string_view folder) {
  if (stopped()) return Stopped();
  return inner_->ListFolders(folder);
}

void StoppableFileSystem::Pin(FileObject& file) {
  if (!stopped()) inner_->Pin(file);
}

Result<std::string> StoppableFileSystem::ReadAll(const FileObject& file) {
  if (stopped()) return Stopped();
  return inner_->ReadAll(file);
}

Result<std::unique_ptr<FileReader>> StoppableFileSystem::OpenRead(const FileObject& file) {
  if (stopped()) return Stopped();
  Result<std::unique_ptr<FileReader>> reader = inner_->OpenRead(file);
  if (!reader) return reader;
  return std::make_unique<StoppableReader>(std::move(*reader), stop_);
}

Result<void> StoppableFileSystem::Remove(const FileObject& file) {
  if (stopped()) return Stopped();
  return inner_->Remove(file);
}

Result<MovedFile> StoppableFileSystem::Move(const FileObject& file, const Finding& finding) {
  if (stopped()) return Stopped();
  return inner_->Move(file, finding);
}

Result<void> StoppableFileSystem::RemoveFolder(const FolderObject& folder) {
  if (stopped()) return Stopped();
  return inner_->RemoveFolder(folder);
}

FileSystemFactory StoppableFactory(FileSystemFactory make_fs, const std::atomic<bool>& stop) {
  return [make_fs = std::move(make_fs), &stop]() -> std::unique_ptr<FileSystemService> {
    std::unique_ptr<FileSystemService> inner = make_fs();
    if (!inner) return nullptr;
    return std::make_unique<StoppableFileSystem>(std::move(inner), stop);
  };
}

}  // namespace orvinta::window
