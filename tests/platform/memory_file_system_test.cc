// Faults only the memory twin can stage on demand.
#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

namespace orvinta {
namespace {

class MemoryFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.AddFile(u"C:\\windows\\a.exe", "a").AddFile(u"C:\\windows\\b.exe", "b");
    fs_ = drive_.Factory()();
  }

  MemoryDrive drive_;
  std::unique_ptr<FileSystemService> fs_;
};

TEST_F(MemoryFaults, FileVanishesAfterItsFolderIsListed) {
  drive_.VanishAfterListing(u"C:\\windows\\a.exe");
  EXPECT_TRUE(fs_->FileExists(u"C:\\windows\\a.exe"));
  auto names = fs_->ListFiles(u"C:\\windows");
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (std::vector<std::u16string>{u"a.exe", u"b.exe"}));
  EXPECT_FALSE(fs_->FileExists(u"C:\\windows\\a.exe"));
  EXPECT_EQ(fs_->GetFile(u"C:\\windows\\a.exe").error().code, ErrorCode::kNotFound);
  EXPECT_EQ(fs_->ListFiles(u"C:\\windows").value(), std::vector<std::u16string>{u"b.exe"});
}

TEST_F(MemoryFaults, RefusedDeleteLeavesTheFile) {
  drive_.RefuseRemove(u"C:\\windows\\a.exe", ErrorCode::kAccessDenied);
  auto file = fs_->GetFile(u"C:\\windows\\a.exe").value();
  EXPECT_EQ(fs_->Remove(file).error().code, ErrorCode::kAccessDenied);
  EXPECT_TRUE(drive_.Contains(u"C:\\windows\\a.exe"));
  EXPECT_TRUE(fs_->Remove(fs_->GetFile(u"C:\\windows\\b.exe").value()).has_value());
  EXPECT_FALSE(drive_.Contains(u"C:\\windows\\b.exe"));
}

TEST_F(MemoryFaults, UnreadableFileFailsBothWaysOfReading) {
  drive_.RefuseRead(u"C:\\windows\\a.exe", ErrorCode::kIo);
  auto file = fs_->GetFile(u"C:\\windows\\a.exe").value();
  EXPECT_EQ(file.size, 1u);
  EXPECT_EQ(fs_->ReadAll(file).error().code, ErrorCode::kIo);
  EXPECT_EQ(fs_->OpenRead(file).error().code, ErrorCode::kIo);
}

TEST_F(MemoryFaults, FileReplacedBetweenFetchAndDeleteIsKept) {
  drive_.ReplaceAfterFetch(u"C:\\windows\\a.exe");
  auto file = fs_->GetFile(u"C:\\windows\\a.exe").value();
  EXPECT_EQ(fs_->Remove(file).error().code, ErrorCode::kChanged);
  EXPECT_EQ(drive_.Content(u"C:\\windows\\a.exe"), "a");
  // Fetched again, it is the new file, and that one can go.
  EXPECT_TRUE(fs_->Remove(fs_->GetFile(u"C:\\windows\\a.exe").value()).has_value());
  EXPECT_FALSE(drive_.Contains(u"C:\\windows\\a.exe"));
}

TEST(MemoryDrive, CopiesShareOneStoreAndDrivesStayUnmappedUntilUsed) {
  MemoryDrive drive;
  MemoryDrive copy = drive;
  copy.AddFile(u"a:\\x.js", "x");
  auto fs = drive.Factory()();
  EXPECT_TRUE(fs->FileExists(u"A:\\X.JS"));
  EXPECT_FALSE(fs->FolderExists(u"C:\\"));
  EXPECT_EQ(drive.Content(u"A:\\x.js"), "x");
}

}  // namespace
}  // namespace orvinta
