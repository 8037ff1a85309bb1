// A FileSystemService that hands every call on to another one, so that a service adding one
// thing to another (a stop, a progress line) overrides only the calls it changes.
#pragma once

#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace orvinta {

class FileSystemWrapper : public FileSystemService {
 public:
  explicit FileSystemWrapper(std::unique_ptr<FileSystemService> target)
      : target_(std::move(target)) {}

  bool FileExists(std::u16string_view path) override { return Target().FileExists(path); }
  bool FolderExists(std::u16string_view path) override { return Target().FolderExists(path); }
  Result<FileObject> GetFile(std::u16string_view path) override { return Target().GetFile(path); }
  Result<FolderObject> GetFolder(std::u16string_view path) override {
    return Target().GetFolder(path);
  }
  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override {
    return Target().ListFiles(folder, pattern);
  }
  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override {
    return Target().ListFolders(folder);
  }
  void Pin(FileObject& file) override { Target().Pin(file); }
  Result<std::string> ReadAll(const FileObject& file) override { return Target().ReadAll(file); }
  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override {
    return Target().OpenRead(file);
  }
  Result<void> Remove(const FileObject& file) override { return Target().Remove(file); }
  Result<SetAsideFile> SetAside(const FileObject& file) override { return Target().SetAside(file); }
  Result<MovedFile> Move(const FileObject& file, const Finding& finding) override {
    return Target().Move(file, finding);
  }
  Result<void> RemoveFolder(const FolderObject& folder) override {
    return Target().RemoveFolder(folder);
  }

 protected:
  // Where each call goes: the wrapped service, unless a wrapper decides otherwise call by call.
  virtual FileSystemService& Target() { return *target_; }

 private:
  std::unique_ptr<FileSystemService> target_;
};

}  // namespace orvinta
