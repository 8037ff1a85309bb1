/*
 * Puts a stop check in front of every call to the wrapped service and tells the progress line
 * about each folder call (through Reading) and each GetFile. It then hands the call on to
 * FileSystemWrapper.
 */
#include "app/console/console_file_system.h"

#include "app/console/stop_signals.h"

namespace orvinta {

FileSystemService& ConsoleFileSystem::Target() {
  ThrowIfStopped();
  return FileSystemWrapper::Target();
}

void ConsoleFileSystem::Reading(std::u16string_view folder) {
  ThrowIfStopped();
  if (progress_ != nullptr) progress_->FolderRead(folder);
}

Result<FileObject> ConsoleFileSystem::GetFile(std::u16string_view path) {
  ThrowIfStopped();
  if (progress_ != nullptr) progress_->FileTaken(path);
  return FileSystemWrapper::GetFile(path);
}

Result<FolderObject> ConsoleFileSystem::GetFolder(std::u16string_view path) {
  // Reading runs before the inner call, so a stop signal cuts the scan off before the folder is
  // touched.
  Reading(path);
  return FileSystemWrapper::GetFolder(path);
}

Result<std::vector<std::u16string>> ConsoleFileSystem::ListFiles(std::u16string_view folder,
                                                                 std::u16string_view pattern) {
  Reading(folder);
  return FileSystemWrapper::ListFiles(folder, pattern);
}

Result<std::vector<std::u16string>> ConsoleFileSystem::ListFolders(std::u16string_view folder) {
  Reading(folder);
  return FileSystemWrapper::ListFolders(folder);
}

// Every service this factory makes shares the one progress pointer, which must stay valid for as
// long as any of them is in use.
FileSystemFactory ConsoleFactory(FileSystemFactory make_fs, ProgressLine* progress) {
  return [make_fs = std::move(make_fs), progress]() -> std::unique_ptr<FileSystemService> {
    return std::make_unique<ConsoleFileSystem>(make_fs(), progress);
  };
}

}  // namespace orvinta
