// A FileSystemService that tells a ProgressLine where the scan is: each folder listed or
// looked into and each file fetched. Every call goes on to the real service unchanged.
#pragma once

#include <memory>

#include "app/console/progress_line.h"
#include "platform/file_system.h"

namespace orvinta {

class ProgressFileSystem : public FileSystemService {
 public:
  ProgressFileSystem(std::unique_ptr<FileSystemService> inner, ProgressLine& progress)
      : inner_(std::move(inner)), progress_(progress) {}

  bool FileExists(std::u16string_view path) override { return inner_->FileExists(path); }
  bool FolderExists(std::u16string_view path) override { return inner_->FolderExists(path); }
  Result<FileObject> GetFile(std::u16string_view path) override;
  Result<FolderObject> GetFolder(std::u16string_view path) override;
  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override;
  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override;
  void Pin(FileObject& file) override { inner_->Pin(file); }
  Result<std::string> ReadAll(const FileObject& file) override { return inner_->ReadAll(file); }
  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override {
    return inner_->OpenRead(file);
  }
  Result<void> Remove(const FileObject& file) override { return inner_->Remove(file); }
  Result<MovedFile> Move(const FileObject& file, std::u16string_view threat) override {
    return inner_->Move(file, threat);
  }
  Result<void> RemoveFolder(const FolderObject& folder) override {
    return inner_->RemoveFolder(folder);
  }

 private:
  std::unique_ptr<FileSystemService> inner_;
  ProgressLine& progress_;
};

// Wraps every service `make_fs` makes in a ProgressFileSystem telling `progress`.
FileSystemFactory ProgressFactory(FileSystemFactory make_fs, ProgressLine& progress);

}  // namespace orvinta
