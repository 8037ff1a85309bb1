// A FileSystemService that stops serving once the window has been closed.
//
// Until the stop flag is raised every call goes to the real service. After it, the drive
// looks empty: nothing exists, every fetch, read and delete fails. A scan that is under way
// then runs down its remaining passes without touching the disk, so closing the window never
// leaves a deletion the user did not see through. A call already inside the real service
// when the flag rises finishes as it is (a delete is one atomic unlink; a move either
// completes or takes itself back).
#pragma once

#include <atomic>
#include <memory>

#include "platform/file_system.h"

namespace orvinta::window {

class StoppableFileSystem : public FileSystemService {
 public:
  StoppableFileSystem(std::unique_ptr<FileSystemService> inner, const std::atomic<bool>& stop)
      : inner_(std::move(inner)), stop_(stop) {}

  bool FileExists(std::u16string_view path) override;
  bool FolderExists(std::u16string_view path) override;
  Result<FileObject> GetFile(std::u16string_view path) override;
  Result<FolderObject> GetFolder(std::u16string_view path) override;
  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override;
  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override;
  void Pin(FileObject& file) override;
  Result<std::string> ReadAll(const FileObject& file) override;
  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override;
  Result<void> Remove(const FileObject& file) override;
  Result<MovedFile> Move(const FileObject& file, const Finding& finding) override;
  Result<void> RemoveFolder(const FolderObject& folder) override;

 private:
  bool stopped() const { return stop_.load(std::memory_order_acquire); }

  std::unique_ptr<FileSystemService> inner_;
  const std::atomic<bool>& stop_;
};

// Wraps every service `make_fs` makes in a StoppableFileSystem watching `stop`.
FileSystemFactory StoppableFactory(FileSystemFactory make_fs, const std::atomic<bool>& stop);

}  // namespace orvinta::window
