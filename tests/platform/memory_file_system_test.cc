// Faults only the memory twin can stage on demand.
#include "platform/testing/memory_file_system.h"

#include <gtest/gtest.h>

namespace orvinta {
namespace {

// Each test starts from a fresh drive holding two files in one folder and a service made from it;
// faults staged on drive_ after SetUp still reach fs_, as every test below relies on.
class MemoryFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.AddFile(u"C:\\windows\\a.exe", "a").AddFile(u"C:\\windows\\b.exe", "b");
    // Factory() returns a factory, and calling it makes the service.
    fs_ = drive_.Factory()();
  }

  MemoryDrive drive_;
  std::unique_ptr<FileSystemService> fs_;
};

TEST_F(MemoryFaults, FileVanishesAfterItsFolderIsListed) {
  // The file exists until its folder is listed; that listing still names it, and only afterwards
  // do existence checks, fetches and a second listing all miss it.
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
  // The refusal is tied to one path: b.exe in the same folder is removed normally right after.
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
  // Fetching still works and reports the one-byte size; only reading the content fails, whether
  // whole or through a stream.
  EXPECT_EQ(file.size, 1u);
  EXPECT_EQ(fs_->ReadAll(file).error().code, ErrorCode::kIo);
  EXPECT_EQ(fs_->OpenRead(file).error().code, ErrorCode::kIo);
}

TEST_F(MemoryFaults, FileReplacedBetweenFetchAndDeleteIsKept) {
  // The drive swaps a.exe right after it is fetched, so Remove answers kChanged and keeps the
  // file, even though its content still reads "a".
  drive_.ReplaceAfterFetch(u"C:\\windows\\a.exe");
  auto file = fs_->GetFile(u"C:\\windows\\a.exe").value();
  EXPECT_EQ(fs_->Remove(file).error().code, ErrorCode::kChanged);
  EXPECT_EQ(drive_.Content(u"C:\\windows\\a.exe"), "a");
  // Fetched again, it is the new file, and that one can go.
  EXPECT_TRUE(fs_->Remove(fs_->GetFile(u"C:\\windows\\a.exe").value()).has_value());
  EXPECT_FALSE(drive_.Contains(u"C:\\windows\\a.exe"));
}

// The fault staged on a drive before one move in each row of kMoveFaults.
enum class MoveFault {
  kNone,
  kCopyFailsAfter2Bytes,
  kCopyFailsAfter100Bytes,
  kCopyReadsBackWrong,
  kManifestRefused,
  kDeleteRefused
};

struct MoveFaultCase {
  const char* name;
  MoveFault fault;
  bool other_file_system;
  // When true, the file left its place, one file was kept and one manifest line written.
  bool moved;      // false: the file stays and nothing is kept
  ErrorCode code;  // when not moved
};

// clang-format off
constexpr MoveFaultCase kMoveFaults[] = {
    {"copy fails midway", MoveFault::kCopyFailsAfter2Bytes, true, false, ErrorCode::kIo},
    {"copy reads back wrong", MoveFault::kCopyReadsBackWrong, true, false, ErrorCode::kIo},
    {"manifest refused", MoveFault::kManifestRefused, false, false, ErrorCode::kAccessDenied},
    {"manifest refused after a copy", MoveFault::kManifestRefused, true, false, ErrorCode::kAccessDenied},
    {"delete refused at the end", MoveFault::kDeleteRefused, true, false, ErrorCode::kAccessDenied},
    {"copy would fail past the end", MoveFault::kCopyFailsAfter100Bytes, true, true, ErrorCode::kIo},
    {"no copy within one file system", MoveFault::kCopyFailsAfter2Bytes, false, true, ErrorCode::kIo},
    {"no fault", MoveFault::kNone, true, true, ErrorCode::kIo},
};
// clang-format on

TEST(MemoryMoveFaults, AFailureAtAnyStepLeavesTheFileAndKeepsNothing) {
  // The 6-byte file means a copy failing after 100 bytes never fails, and on one file system no
  // copy is made, so those rows move; every failing row must leave the file and an empty move
  // folder and manifest.
  for (const MoveFaultCase& row : kMoveFaults) {
    SCOPED_TRACE(row.name);
    MemoryDrive drive;
    // The drive is fresh per row, so no kept file or manifest line leaks from one row into the
    // next.
    drive.AddFile(u"C:\\windows\\a.exe", "abcdef").UseMoveFolder("/moved", row.other_file_system);
    switch (row.fault) {
      case MoveFault::kNone:
        break;
      case MoveFault::kCopyFailsAfter2Bytes:
        drive.FailMoveCopy(2);
        break;
      case MoveFault::kCopyFailsAfter100Bytes:
        drive.FailMoveCopy(100);
        break;
      case MoveFault::kCopyReadsBackWrong:
        drive.CorruptMoveCopy();
        break;
      case MoveFault::kManifestRefused:
        drive.RefuseManifest(ErrorCode::kAccessDenied);
        break;
      case MoveFault::kDeleteRefused:
        drive.RefuseRemove(u"C:\\windows\\a.exe", ErrorCode::kAccessDenied);
        break;
    }
    auto fs = drive.Factory()();
    auto moved = fs->Move(fs->GetFile(u"C:\\windows\\a.exe").value(), {u"threat", u"question"});
    EXPECT_EQ(moved.has_value(), row.moved);
    if (row.moved) {
      EXPECT_FALSE(drive.Contains(u"C:\\windows\\a.exe"));
      EXPECT_EQ(drive.MoveFolderFiles().size(), 1u);
      EXPECT_EQ(drive.ManifestLines().size(), 1u);
    } else {
      // Guards the call to error(), which would be wrong on a value if the check above already
      // failed.
      if (!moved) {
        EXPECT_EQ(moved.error().code, row.code) << moved.error().detail;
      }
      EXPECT_EQ(drive.Content(u"C:\\windows\\a.exe"), "abcdef");
      // Even a copy that failed partway must leave no file behind, and no manifest line.
      EXPECT_EQ(drive.MoveFolderFiles(), (std::map<std::string, std::string>{}));
      EXPECT_EQ(drive.ManifestLines(), std::vector<std::string>{});
    }
  }
}

// With no move folder set up, Move refuses with kAccessDenied and the file stays.
TEST(MemoryMoveFaults, WithoutAMoveFolderNothingMoves) {
  MemoryDrive drive;
  drive.AddFile(u"C:\\windows\\a.exe", "a");
  auto fs = drive.Factory()();
  auto moved = fs->Move(fs->GetFile(u"C:\\windows\\a.exe").value(), {u"threat", u"question"});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, ErrorCode::kAccessDenied);
  EXPECT_TRUE(drive.Contains(u"C:\\windows\\a.exe"));
}

// A copied MemoryDrive shares the original's store, so a file added through the copy is seen by a
// service from the original; the drive letter and name match ignoring case, and C: is not there
// because nothing was put on it.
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
