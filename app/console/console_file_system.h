// What the console adds to the scan's file service: a stop between two calls once SIGINT or
// SIGTERM has come (stop_signals.h), and, with a ProgressLine, where the scan is: each
// folder listed or looked into and each file fetched. Every call goes on to the real
// service unchanged.
#pragma once

#include <memory>

#include "app/console/progress_line.h"
#include "platform/file_system_wrapper.h"

namespace orvinta {

class ConsoleFileSystem : public FileSystemWrapper {
 public:
  // `progress` may be null: no progress line.
  ConsoleFileSystem(std::unique_ptr<FileSystemService> inner, ProgressLine* progress)
      : FileSystemWrapper(std::move(inner)), progress_(progress) {}

  Result<FileObject> GetFile(std::u16string_view path) override;
  Result<FolderObject> GetFolder(std::u16string_view path) override;
  Result<std::vector<std::u16string>> ListFiles(std::u16string_view folder,
                                                std::u16string_view pattern) override;
  Result<std::vector<std::u16string>> ListFolders(std::u16string_view folder) override;

 protected:
  // Every call: the scan stops here when a stop signal came.
  FileSystemService& Target() override;

 private:
  // The scan stops here when a stop signal came; else the progress line hears of `folder`.
  void Reading(std::u16string_view folder);

  ProgressLine* progress_;
};

// Wraps every service `make_fs` makes in a ConsoleFileSystem telling `progress` (or null).
FileSystemFactory ConsoleFactory(FileSystemFactory make_fs, ProgressLine* progress);

}  // namespace orvinta
