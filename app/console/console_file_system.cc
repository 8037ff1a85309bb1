#include "app/console/console_file_system.h"

#include "app/console/stop_signals.h"

namespace orvinta {

void ConsoleFileSystem::Reading(std::u16string_view folder) {
  ThrowIfStopped();
  if (progress_ != nullptr) progress_->FolderRead(folder);
}

bool ConsoleFileSystem::FileExists(std::u16string_view path) {
  ThrowIfStopped();
  return inner_->FileExists(path);
}

bool ConsoleFileSystem::FolderExists(std::u16string_view path) {
  ThrowIfStopped();
  return inner_->FolderExists(path);
}

Result<FileObject> ConsoleFileSystem::GetFile(std::u16string_view path) {
  ThrowIfStopped();
  if (progress_ != nullptr) progress_->FileTaken(path);
  return inner_->GetFile(path);
}

Result<FolderObject> ConsoleFileSystem::GetFolder(std::u16string_view path) {
  Reading(path);
  return inner_->GetFolder(path);
}

Result<std::vector<std::u16string>> ConsoleFileSystem::ListFiles(std::u16string_view folder,
                                                                 std::u16string_view pattern) {
  Reading(folder);
  return inner_->ListFiles(folder, pattern);
}

Result<std::vector<std::u16string>> ConsoleFileSystem::ListFolders(std::u16string_view folder) {
  Reading(folder);
  return inner_->ListFolders(folder);
}

void ConsoleFileSystem::Pin(FileObject& file) {
  ThrowIfStopped();
  inner_->Pin(file);
}

Result<std::string> ConsoleFileSystem::ReadAll(const FileObject& file) {
  ThrowIfStopped();
  return inner_->ReadAll(file);
}

Result<std::unique_ptr<FileReader>> ConsoleFileSystem::OpenRead(const FileObject& file) {
  ThrowIfStopped();
  return inner_->OpenRead(file);
}

Result<void> ConsoleFileSystem::Remove(const FileObject& file) {
  ThrowIfStopped();
  return inner_->Remove(file);
}

Result<MovedFile> ConsoleFileSystem::Move(const FileObject& file, const Finding& finding) {
  ThrowIfStopped();
  return inner_->Move(file, finding);
}

Result<void> ConsoleFileSystem::RemoveFolder(const FolderObject& folder) {
  ThrowIfStopped();
  return inner_->RemoveFolder(folder);
}

FileSystemFactory ConsoleFactory(FileSystemFactory make_fs, ProgressLine* progress) {
  return [make_fs = std::move(make_fs), progress]() -> std::unique_ptr<FileSystemService> {
    return std::make_unique<ConsoleFileSystem>(make_fs(), progress);
  };
}

}  // namespace orvinta
