/*
 * Forwards every file system call to the wrapped service unchanged, first telling the ProgressLine
 * the folder being read or the file being fetched. ProgressFactory wraps each service a factory
 * makes.
 */
#include "app/console/progress_file_system.h"

namespace orvinta {

Result<FileObject> ProgressFileSystem::GetFile(std::u16string_view path) {
  // Told before the call, so the line shows this path while a slow call runs.
  progress_.FileTaken(path);
  return inner_->GetFile(path);
}

Result<FolderObject> ProgressFileSystem::GetFolder(std::u16string_view path) {
  progress_.FolderRead(path);
  return inner_->GetFolder(path);
}

Result<std::vector<std::u16string>> ProgressFileSystem::ListFiles(std::u16string_view folder,
                                                                  std::u16string_view pattern) {
  progress_.FolderRead(folder);
  return inner_->ListFiles(folder, pattern);
}

Result<std::vector<std::u16string>> ProgressFileSystem::ListFolders(std::u16string_view folder) {
  progress_.FolderRead(folder);
  return inner_->ListFolders(folder);
}

FileSystemFactory ProgressFactory(FileSystemFactory make_fs, ProgressLine& progress) {
  // progress is captured by reference: the ProgressLine must outlive the factory and every service
  // it makes.
  return [make_fs = std::move(make_fs), &progress]() -> std::unique_ptr<FileSystemService> {
    return std::make_unique<ProgressFileSystem>(make_fs(), progress);
  };
}

}  // namespace orvinta
