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

#include "platform/file_system_wrapper.h"

namespace orvinta::window {

class StoppableFileSystem : public FileSystemWrapper {
 public:
  StoppableFileSystem(std::unique_ptr<FileSystemService> inner, const std::atomic<bool>& stop)
      : FileSystemWrapper(std::move(inner)), stop_(stop) {}

  // A file being read stops between chunks, so a long file does not hold up the end.
  Result<std::unique_ptr<FileReader>> OpenRead(const FileObject& file) override;

 protected:
  // The real service until the stop, then a drive where nothing is.
  FileSystemService& Target() override;

 private:
  const std::atomic<bool>& stop_;
};

// Wraps every service `make_fs` makes in a StoppableFileSystem watching `stop`.
FileSystemFactory StoppableFactory(FileSystemFactory make_fs, const std::atomic<bool>& stop);

}  // namespace orvinta::window
