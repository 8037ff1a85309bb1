// What only a host drive can show: symbolic links and confinement, files that change kind
// under the scan, attributes in the forms other programs write them, the scan's cache.
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host_name.h"
#include "platform/posix_drive.h"
#include "tests/platform/test_drive.h"

namespace orvinta::testing {
namespace {

namespace fs = std::filesystem;

class PosixDrive : public ::testing::Test {
 protected:
  // Each test gets a fresh drive holding help.hta with the content "hta", a FIFO named x.js beside
  // it and an empty links folder, plus secret.txt outside the drive; the outside file is what no
  // path through the drive may ever reach.
  void SetUp() override {
    drive_.AddFile(u"C:\\windows\\system32\\help.hta", "hta");
    drive_.AddFifo(u"C:\\windows\\system32\\x.js");
    drive_.AddFolder(u"C:\\links");
    std::ofstream(drive_.outside() / "secret.txt") << "secret";
  }

  // The target is written as given, so a relative target resolves from the host folder that holds
  // the link, and ".." steps can leave the drive's root on the host.
  void Link(std::u16string_view at, const fs::path& target) {
    fs::create_symlink(target, drive_.HostPath(at));
  }

  PosixTestDrive drive_;
};

// What a drive path is expected to reach: a readable regular file, a folder, something present
// that is no regular file (the FIFO), or nothing the service admits to.
enum class Leads { kFile, kFolder, kNotAFile, kNowhere };

struct LinkCase {
  std::u16string_view path;
  Leads leads;
};

// Every step of a link's path is judged, not only where it ends: updown leaves the drive and comes
// back to a file inside it, and is still refused. An absolute target inside the drive is followed,
// and names match without regard to case (INABS). Loops and a link to itself end as nowhere
// instead of hanging, and a path that runs through a file leads nowhere.
TEST_F(PosixDrive, FollowsLinksOnlyWhileTheyStayInsideTheDrive) {
  Link(u"C:\\links\\out", drive_.outside() / "secret.txt");
  Link(u"C:\\links\\outdir", drive_.outside());
  Link(u"C:\\links\\up", "../../outside/secret.txt");
  Link(u"C:\\links\\updown", "../../c/windows/system32/help.hta");  // leaves, then returns
  Link(u"C:\\links\\in", "../windows/system32/help.hta");
  Link(u"C:\\links\\inabs", drive_.root() / "windows/system32/help.hta");
  Link(u"C:\\links\\indir", "../windows");
  Link(u"C:\\links\\top", "..");
  Link(u"C:\\links\\chain", "in");
  Link(u"C:\\links\\loop1", "loop2");
  Link(u"C:\\links\\loop2", "loop1");
  Link(u"C:\\links\\self", "self");
  Link(u"C:\\links\\dangling", "nothing");
  Link(u"C:\\links\\fifo", "../windows/system32/x.js");
  Link(u"C:\\links\\throughfile", "in/x");
  // clang-format off
  const LinkCase cases[] = {
      {u"C:\\links\\out", Leads::kNowhere},
      {u"C:\\links\\outdir", Leads::kNowhere},
      {u"C:\\links\\outdir\\secret.txt", Leads::kNowhere},
      {u"C:\\links\\up", Leads::kNowhere},
      {u"C:\\links\\updown", Leads::kNowhere},
      {u"C:\\links\\in", Leads::kFile},
      {u"C:\\LINKS\\INABS", Leads::kFile},
      {u"C:\\links\\indir", Leads::kFolder},
      {u"C:\\links\\indir\\System32\\help.hta", Leads::kFile},
      {u"C:\\links\\top\\links\\top\\windows\\system32\\help.hta", Leads::kFile},
      {u"C:\\links\\chain", Leads::kFile},
      {u"C:\\links\\loop1", Leads::kNowhere},
      {u"C:\\links\\self", Leads::kNowhere},
      {u"C:\\links\\dangling", Leads::kNowhere},
      {u"C:\\links\\fifo", Leads::kNotAFile},
      {u"C:\\links\\throughfile", Leads::kNowhere},
  };
  // clang-format on
  auto service = drive_.Factory()();
  // The three queries must agree for each row. FileExists is true only for kFile and FolderExists
  // only for kFolder. GetFile gives a handle only for a file, and reading that handle must give
  // help.hta's own content.
  for (const LinkCase& row : cases) {
    SCOPED_TRACE(ToDisplayUtf8(row.path));
    EXPECT_EQ(service->FileExists(row.path), row.leads == Leads::kFile);
    EXPECT_EQ(service->FolderExists(row.path), row.leads == Leads::kFolder);
    auto file = service->GetFile(row.path);
    if (row.leads == Leads::kFile) {
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(service->ReadAll(*file).value(), "hta");
    } else {
      EXPECT_FALSE(file.has_value());
    }
  }
  // Links are listed by what they reach. Only links that end at a file inside the drive count as
  // files, sorted by name. The FIFO link, the dangling, looping and escaping links appear in
  // neither list. File names come back bare; folders come back as full drive paths.
  EXPECT_EQ(service->ListFiles(u"C:\\links").value(),
            (std::vector<std::u16string>{u"chain", u"in", u"inabs"}));
  EXPECT_EQ(service->ListFolders(u"C:\\links").value(),
            (std::vector<std::u16string>{u"C:\\links\\indir", u"C:\\links\\top"}));
}

// Removing a file reached through a link unlinks the link itself, and the file it pointed at stays
// on the drive.
TEST_F(PosixDrive, RemovingALinkLeavesItsTarget) {
  Link(u"C:\\links\\in", "../windows/system32/help.hta");
  Link(u"C:\\links\\indir", "../windows");
  auto service = drive_.Factory()();
  auto link = service->GetFile(u"C:\\links\\in");
  ASSERT_TRUE(link.has_value());
  ASSERT_TRUE(service->Remove(*link).has_value());
  EXPECT_FALSE(fs::is_symlink(drive_.HostPath(u"C:\\links\\in")));
  EXPECT_TRUE(drive_.HasEntry(u"C:\\windows\\system32\\help.hta"));
  // A link to a folder is not removed as a folder: the folder shown is not what would go.
  auto folder = service->GetFolder(u"C:\\links\\indir");
  ASSERT_TRUE(folder.has_value());
  // A folder reached through a link can be looked up but not removed: RemoveFolder answers
  // kAccessDenied and the link stays.
  EXPECT_EQ(service->RemoveFolder(*folder).error().code, ErrorCode::kAccessDenied);
  EXPECT_TRUE(fs::is_symlink(drive_.HostPath(u"C:\\links\\indir")));
}

// The handle is taken while the name is a regular file; then the name is swapped for a FIFO.
// Reading and opening report kNotAFile, and Remove reports kChanged and leaves the FIFO in place.
TEST_F(PosixDrive, AFileTurnedIntoAFifoIsNeverOpenedForReading) {
  drive_.AddFile(u"C:\\s\\x.js", "var a;");
  auto service = drive_.Factory()();
  auto file = service->GetFile(u"C:\\s\\x.js");
  ASSERT_TRUE(file.has_value());
  fs::remove(drive_.HostPath(u"C:\\s\\x.js"));
  drive_.AddFifo(u"C:\\s\\x.js");
  // Without O_NONBLOCK the open would wait for a writer for ever.
  EXPECT_EQ(service->ReadAll(*file).error().code, ErrorCode::kNotAFile);
  EXPECT_EQ(service->OpenRead(*file).error().code, ErrorCode::kNotAFile);
  EXPECT_EQ(service->Remove(*file).error().code, ErrorCode::kChanged);
  EXPECT_TRUE(drive_.HasEntry(u"C:\\s\\x.js"));
}

// Here the name is swapped for a link out of the drive. The read fails, Remove is refused with
// kChanged, and the outside target survives.
TEST_F(PosixDrive, AFileTurnedIntoALinkOutOfTheDriveIsNotRead) {
  drive_.AddFile(u"C:\\s\\x.js", "var a;");
  auto service = drive_.Factory()();
  auto file = service->GetFile(u"C:\\s\\x.js");
  ASSERT_TRUE(file.has_value());
  fs::remove(drive_.HostPath(u"C:\\s\\x.js"));
  Link(u"C:\\s\\x.js", drive_.outside() / "secret.txt");
  EXPECT_FALSE(service->ReadAll(*file).has_value());
  auto removed = service->Remove(*file);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error().code, ErrorCode::kChanged) << removed.error().detail;
  EXPECT_TRUE(fs::exists(drive_.outside() / "secret.txt"));
}

// Two attribute values are written here. shown.exe gets none and stays listed. hidden.exe's binary
// blob keeps it out of the listing. locked.exe's text-then-blob value leaves it listed but makes
// Remove fail with kReadOnly.
TEST_F(PosixDrive, ReadsDosAttributesInSambaBinaryForm) {
  drive_.AddFile(u"C:\\a\\shown.exe");
  drive_.AddFile(u"C:\\a\\hidden.exe");
  drive_.AddFile(u"C:\\a\\locked.exe");
  const std::string hidden_blob("\1\0\1\0\x02\0\0\0", 8);
  const std::string locked_blob("0x21\0\3\0\3\0\1\0\0\0\x21\0\0\0", 17);
  // A failing first setxattr means the host file system keeps no user attributes, so the test
  // skips. Once that one works, the second is asserted.
  if (::setxattr(drive_.HostPath(u"C:\\a\\hidden.exe").c_str(), "user.DOSATTRIB",
                 hidden_blob.data(), hidden_blob.size(), 0) != 0)
    GTEST_SKIP() << "this host file system keeps no user extended attributes";
  ASSERT_EQ(::setxattr(drive_.HostPath(u"C:\\a\\locked.exe").c_str(), "user.DOSATTRIB",
                       locked_blob.data(), locked_blob.size(), 0),
            0);
  auto service = drive_.Factory()();
  EXPECT_EQ(service->ListFiles(u"C:\\a").value(),
            (std::vector<std::u16string>{u"locked.exe", u"shown.exe"}));
  EXPECT_EQ(service->Remove(service->GetFile(u"C:\\a\\locked.exe").value()).error().code,
            ErrorCode::kReadOnly);
}

TEST_F(PosixDrive, ReadsLongDosAttributeValuesWhole) {
  // Samba writes the text form, a NUL, then its binary blob; a long blob must not hide the
  // text in front of it.
  const std::string tail(400, '\x05');
  drive_.AddFile(u"C:\\a\\hidden.exe");
  drive_.AddFile(u"C:\\a\\locked.exe");
  drive_.AddFile(u"C:\\a\\plain.exe");
  // Each value is the four-character text, a NUL and the 400-byte tail, 405 bytes in all; the
  // outcome must come from the text part.
  const std::string hidden = std::string("0x22", 4) + '\0' + tail;
  const std::string locked = std::string("0x21", 4) + '\0' + tail;
  if (::setxattr(drive_.HostPath(u"C:\\a\\hidden.exe").c_str(), kDosAttribXattr, hidden.data(),
                 hidden.size(), 0) != 0)
    GTEST_SKIP() << "this host file system keeps no user extended attributes";
  ASSERT_EQ(::setxattr(drive_.HostPath(u"C:\\a\\locked.exe").c_str(), kDosAttribXattr,
                       locked.data(), locked.size(), 0),
            0);
  auto service = drive_.Factory()();
  // hidden.exe is left out of the listing, while plain.exe, with no attribute at all, is listed
  // like the locked file.
  EXPECT_EQ(service->ListFiles(u"C:\\a").value(),
            (std::vector<std::u16string>{u"locked.exe", u"plain.exe"}));
  auto removed = service->Remove(service->GetFile(u"C:\\a\\locked.exe").value());
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error().code, ErrorCode::kReadOnly);
  EXPECT_TRUE(drive_.HasEntry(u"C:\\a\\locked.exe"));
}

// A malformed value must never count as "no attributes". Every file is still listed (seven names
// for seven values), but each Remove is refused with kUnknownAttributes and the file stays.
TEST_F(PosixDrive, AttributeValuesInNoKnownFormAreNeverReadAsNone) {
  const std::string_view values[] = {
      std::string_view(""),
      std::string_view("0x"),
      std::string_view("0x123456789"),
      std::string_view("0x2 1"),
      std::string_view("\x09\0\x09\0\x01\0\0\0", 8),  // a blob version nobody writes
      std::string_view("\x02\0\x02\0\x01", 5),        // a blob cut short
      std::string_view("\x01\0\x02\0\x01\0\0\0", 8),  // version and level disagree
  };
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // Files are named a, b, c and so on, one per value, by adding the index to 'a'.
    const std::u16string path = u"C:\\u\\" + std::u16string(1, static_cast<char16_t>(u'a' + i));
    drive_.AddFile(path, "x");
    if (::setxattr(drive_.HostPath(path).c_str(), kDosAttribXattr, values[i].data(),
                   values[i].size(), 0) != 0)
      GTEST_SKIP() << "this host file system keeps no user extended attributes";
  }
  auto service = drive_.Factory()();
  EXPECT_EQ(service->ListFiles(u"C:\\u").value().size(), std::size(values));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const std::u16string path = u"C:\\u\\" + std::u16string(1, static_cast<char16_t>(u'a' + i));
    SCOPED_TRACE(i);
    auto removed = service->Remove(service->GetFile(path).value());
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().code, ErrorCode::kUnknownAttributes);
    EXPECT_TRUE(drive_.HasEntry(path));
  }
}

// Each Remove here is refused with kChanged. The detail names the folder that no longer leads
// where it did, then the file's drive path. No file is touched: two stay outside the drive and one
// stays under its new name inside it.
TEST_F(PosixDrive, AFolderMovedOutOfTheDriveTakesItsFilesOutOfReach) {
  drive_.AddFile(u"C:\\gone\\x.exe", "x");
  drive_.AddFile(u"C:\\swapped\\y.exe", "y");
  drive_.AddFile(u"C:\\renamed\\z.exe", "z");
  auto service = drive_.Factory()();
  // Listed first, so the scan holds descriptors of the folders.
  ASSERT_EQ(service->ListFiles(u"C:\\gone").value().size(), 1u);
  ASSERT_EQ(service->ListFiles(u"C:\\swapped").value().size(), 1u);
  ASSERT_EQ(service->ListFiles(u"C:\\renamed").value().size(), 1u);
  auto x = service->GetFile(u"C:\\gone\\x.exe");
  auto y = service->GetFile(u"C:\\swapped\\y.exe");
  auto z = service->GetFile(u"C:\\renamed\\z.exe");
  ASSERT_TRUE(x && y && z);
  // While the user is asked: one folder leaves the drive, one is put outside with a link
  // to it in its place, one is renamed inside the drive.
  fs::rename(drive_.HostPath(u"C:\\gone"), drive_.outside() / "gone");
  fs::rename(drive_.HostPath(u"C:\\swapped"), drive_.outside() / "swapped");
  Link(u"C:\\swapped", drive_.outside() / "swapped");
  fs::rename(drive_.HostPath(u"C:\\renamed"), drive_.HostPath(u"C:\\elsewhere"));
  const std::pair<const FileObject*, std::string_view> refused[] = {
      {&*x, "no longer reached by its path: gone: C:\\gone\\x.exe"},
      {&*y, "no longer reached by its path: swapped: C:\\swapped\\y.exe"},
      {&*z, "no longer reached by its path: renamed: C:\\renamed\\z.exe"}};
  for (const auto& [file, detail] : refused) {
    SCOPED_TRACE(ToDisplayUtf8(file->path));
    auto removed = service->Remove(*file);
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().code, ErrorCode::kChanged);
    EXPECT_EQ(removed.error().detail, detail);
  }
  EXPECT_TRUE(fs::exists(drive_.outside() / "gone" / "x.exe"));
  EXPECT_TRUE(fs::exists(drive_.outside() / "swapped" / "y.exe"));
  EXPECT_TRUE(drive_.HasEntry(u"C:\\elsewhere\\z.exe"));
}

TEST_F(PosixDrive, ANewFileNeverPassesForTheOneShown) {
  drive_.AddFile(u"C:\\r\\x.exe", "shown");
  auto service = drive_.Factory()();
  auto file = service->GetFile(u"C:\\r\\x.exe");
  ASSERT_TRUE(file.has_value());
  // Pin fixes the identity of the file shown, so the later Remove can tell that the file now under
  // that name is another one.
  service->Pin(*file);
  // Deleted and written again at once: on many file systems the new file would take the
  // freed inode number, with the same status-change time to the clock's grain.
  fs::remove(drive_.HostPath(u"C:\\r\\x.exe"));
  drive_.AddFile(u"C:\\r\\x.exe", "new");
  auto removed = service->Remove(*file);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error().code, ErrorCode::kChanged);
  EXPECT_TRUE(drive_.HasEntry(u"C:\\r\\x.exe"));
}

TEST_F(PosixDrive, AFolderListedButNotSearchableFailsToList) {
  drive_.AddFile(u"C:\\r\\x.exe", "x");
  // Mode 0744 lets other users read the folder's names but not pass through it to the entries.
  // RunUnprivileged returns the messages of failed checks, so an empty string means every check
  // held.
  fs::permissions(drive_.HostPath(u"C:\\r"), fs::perms(0744));
  const std::string failures = drive_.RunUnprivileged([&](Checks& check) {
    auto service = drive_.Factory()();
    auto names = service->ListFiles(u"C:\\r");
    check.Expect(!names && names.error().code == ErrorCode::kAccessDenied,
                 "names that cannot be looked at fail the listing, it does not come back empty");
    auto file = service->GetFile(u"C:\\r\\x.exe");
    check.Expect(!file && file.error().code == ErrorCode::kAccessDenied, "GetFile fails");
  });
  EXPECT_EQ(failures, "");
}

TEST_F(PosixDrive, ADriveFolderThatCannotBeOpenedIsAFailureNotAnEmptyDrive) {
  // The folder above the drive's own cannot be passed through, so the drive cannot be opened.
  fs::permissions(drive_.root().parent_path(), fs::perms(0700));
  const std::string failures = drive_.RunUnprivileged([&](Checks& check) {
    auto service = drive_.Factory()();
    check.Expect(!service->FolderExists(u"C:\\"), "nothing is said to exist");
    auto names = service->ListFiles(u"C:\\");
    check.Expect(!names && names.error().code == ErrorCode::kAccessDenied, "ListFiles fails");
    auto file = service->GetFile(u"C:\\windows\\system32\\help.hta");
    check.Expect(!file && file.error().code == ErrorCode::kAccessDenied, "GetFile fails");
  });
  EXPECT_EQ(failures, "");
}

TEST_F(PosixDrive, BothRoutesToExtendedAttributesReadTheSame) {
  drive_.AddFile(u"C:\\a\\hidden.exe");
  drive_.AddFile(u"C:\\a\\plain.exe");
  // SetAttributes failing means the host keeps no user attributes, so the test skips before either
  // route is tried.
  if (!drive_.SetAttributes(u"C:\\a\\hidden.exe", kDosHidden | kDosSystem))
    GTEST_SKIP() << "this host file system keeps no user extended attributes";
  // The drive is opened once per route, kBest and kProc. Each must read the same attributes:
  // kDosHidden | kDosSystem for hidden.exe, looked up in upper case, and 0 for plain.exe.
  for (auto route :
       {::orvinta::PosixDrive::XattrRoute::kBest, ::orvinta::PosixDrive::XattrRoute::kProc}) {
    auto host = ::orvinta::PosixDrive::Open(drive_.root(), route);
    ASSERT_TRUE(host.has_value());
    auto hidden = (*host)->Resolve({u"a", u"HIDDEN.EXE"});
    auto plain = (*host)->Resolve({u"a", u"plain.exe"});
    ASSERT_TRUE(hidden.has_value() && plain.has_value());
    EXPECT_EQ((*host)->At(hidden->place).attributes, kDosHidden | kDosSystem);
    EXPECT_EQ((*host)->At(plain->place).attributes, 0u);
  }
}

// Each service the factory makes reads the disk afresh. A file added after the first listing
// appears in the second service's listing, in name order.
TEST_F(PosixDrive, EachScanSeesTheDiskAsItIsWhenItLooks) {
  auto first = drive_.Factory()();
  ASSERT_EQ(first->ListFiles(u"C:\\windows\\system32").value().size(), 1u);
  drive_.AddFile(u"C:\\windows\\system32\\late.exe", "");
  auto second = drive_.Factory()();
  EXPECT_EQ(second->ListFiles(u"C:\\windows\\system32").value(),
            (std::vector<std::u16string>{u"help.hta", u"late.exe"}));
}

// Mapping a letter to a missing folder succeeds, and Find answers for it in either case. A digit
// cannot be mapped. A mapped but missing folder and an unmapped letter both have no root folder;
// listing the missing one gives kNotFound.
TEST(PosixDriveMap, AMissingOrUnmappedFolderHoldsNothing) {
  DriveMap drives;
  ASSERT_TRUE(drives.Map(u'd', "/nonexistent/orvinta/drive").has_value());
  EXPECT_FALSE(drives.Map(u'1', "/").has_value());
  EXPECT_NE(drives.Find(u'D'), nullptr);
  EXPECT_EQ(drives.Find(u'E'), nullptr);
  auto service = PosixFileSystemFactory(drives)();
  EXPECT_FALSE(service->FolderExists(u"D:\\"));
  EXPECT_FALSE(service->FolderExists(u"E:\\"));
  EXPECT_EQ(service->ListFiles(u"D:\\").error().code, ErrorCode::kNotFound);
}

}  // namespace
}  // namespace orvinta::testing
