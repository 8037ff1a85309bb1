/*
 * Checks that the service StoppableFactory builds over a memory drive passes every call through
 * until the shared stop flag is set, after which each call fails and the file stays on the drive.
 */
#include "app/window/stoppable_file_system.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/testing/memory_file_system.h"

namespace orvinta::window {
namespace {

TEST(StoppableFileSystemTest, AfterStopTheDriveIsEmptyAndNothingIsDeleted) {
  constexpr std::u16string_view kFile = u"C:\\windows\\a.exe";
  MemoryDrive drive;
  drive.AddFile(kFile, std::string(100, 'x'));
  std::atomic<bool> stop{false};
  std::unique_ptr<FileSystemService> fs = StoppableFactory(drive.Factory(), stop)();

  // Before the stop everything reaches the drive.
  ASSERT_TRUE(fs->FileExists(kFile));
  Result<FileObject> file = fs->GetFile(kFile);
  ASSERT_TRUE(file);
  Result<std::unique_ptr<FileReader>> reader = fs->OpenRead(*file);
  ASSERT_TRUE(reader);
  std::array<char, 10> buffer{};
  EXPECT_EQ((*reader)->Read(buffer).value_or(0), 10u);

  stop = true;
  EXPECT_FALSE(fs->FileExists(kFile));
  EXPECT_FALSE(fs->FolderExists(u"C:\\windows"));
  EXPECT_FALSE(fs->GetFile(kFile));
  EXPECT_FALSE(fs->GetFolder(u"C:\\windows"));
  EXPECT_FALSE(fs->ListFiles(u"C:\\windows", kAllFilesPattern));
  EXPECT_FALSE(fs->ListFolders(u"C:\\"));
  EXPECT_FALSE(fs->ReadAll(*file));
  EXPECT_FALSE(fs->OpenRead(*file));
  // A file being read stops between chunks.
  EXPECT_FALSE((*reader)->Read(buffer));
  EXPECT_FALSE(fs->Remove(*file));
  // Remove failed, and the drive below still holds the file.
  EXPECT_TRUE(drive.Contains(kFile));
}

}  // namespace
}  // namespace orvinta::window
